// Finding SDL2_mixer's functions in the library installed beside SDL.
#include "hosts/sdl_mixer.hpp"

#include <dlfcn.h>

#include <cstdio>

namespace hosts::sdl_mixer {
namespace {

// Opens the mixer library at run time and fills one static table with the addresses of its
// functions. load() has load_into() do this once and hands out the table only if every required
// name was found.
constexpr const char* LibraryName = "libSDL2_mixer-2.0.so.0";

// Function is deduced from the table's field, so the cast gives the address that field's
// signature. The compiler cannot check that name and field belong together.
template <class Function>
bool find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function) std::fprintf(stderr, "kelvora: %s has no %s: no sound\n", LibraryName, name);
    return function != nullptr;
}

// Always true: a function the game can do without is null when missing.
template <class Function>
bool find_optional(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    // True even for a null pointer, so the && chain in load_into() carries on.
    return true;
}

bool load_into(Library& mix) {
    // RTLD_NOW makes unresolved functions fail here, not at a later call. The handle is never
    // closed, as the table's pointers need the library to stay loaded.
    void* library = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "kelvora: %s could not be loaded: no sound\n", LibraryName);
        return false;
    }
    // Stops at the first required name missing: without Mix_Quit, Init is set, one line is printed
    // and the later fields stay null.
    return find(library, "Mix_Init", mix.Init) && find(library, "Mix_Quit", mix.Quit) &&
           find(library, "Mix_OpenAudio", mix.OpenAudio) && find(library, "Mix_CloseAudio", mix.CloseAudio) &&
           find(library, "Mix_QuerySpec", mix.QuerySpec) &&
           find(library, "Mix_AllocateChannels", mix.AllocateChannels) &&
           find(library, "Mix_SetSoundFonts", mix.SetSoundFonts) && find(library, "Mix_LoadWAV_RW", mix.LoadWAV_RW) &&
           find(library, "Mix_FreeChunk", mix.FreeChunk) && find(library, "Mix_PlayChannel", mix.PlayChannel) &&
           find(library, "Mix_HaltChannel", mix.HaltChannel) && find(library, "Mix_LoadMUS_RW", mix.LoadMUS_RW) &&
           find(library, "Mix_FreeMusic", mix.FreeMusic) && find(library, "Mix_PlayMusic", mix.PlayMusic) &&
           find(library, "Mix_PlayingMusic", mix.PlayingMusic) && find(library, "Mix_VolumeMusic", mix.VolumeMusic) &&
           find(library, "Mix_PauseMusic", mix.PauseMusic) && find(library, "Mix_ResumeMusic", mix.ResumeMusic) &&
           find(library, "Mix_HaltMusic", mix.HaltMusic) && find_optional(library, "Mix_MusicDuration", mix.MusicDuration) &&
           find_optional(library, "Mix_LoadMUSType_RW", mix.LoadMUSType_RW);
}

}  // namespace

const Library* load() {
    static Library mix{};
    // A failure is kept too: later calls return null without trying again or printing again.
    static const bool loaded = load_into(mix);
    return loaded ? &mix : nullptr;
}

}  // namespace hosts::sdl_mixer
