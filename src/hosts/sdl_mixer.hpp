// SDL2_mixer, loaded when the sound opens rather than when the program starts: the mixer brings
// the synthesiser and its own dozen and a half libraries, whose loading would otherwise come
// before the first frame. The SDL host reaches the mixer only through this table.
#pragma once

#include <SDL_mixer.h>

namespace hosts::sdl_mixer {

struct Library {
    decltype(&::Mix_Init) Init;
    decltype(&::Mix_Quit) Quit;
    decltype(&::Mix_OpenAudio) OpenAudio;
    decltype(&::Mix_CloseAudio) CloseAudio;
    decltype(&::Mix_QuerySpec) QuerySpec;
    decltype(&::Mix_AllocateChannels) AllocateChannels;
    decltype(&::Mix_SetSoundFonts) SetSoundFonts;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&::Mix_FreeChunk) FreeChunk;
    decltype(&::Mix_PlayChannel) PlayChannel;
    decltype(&::Mix_HaltChannel) HaltChannel;
    decltype(&::Mix_LoadMUS_RW) LoadMUS_RW;
    decltype(&::Mix_FreeMusic) FreeMusic;
    decltype(&::Mix_PlayMusic) PlayMusic;
    decltype(&::Mix_PlayingMusic) PlayingMusic;
    decltype(&::Mix_VolumeMusic) VolumeMusic;
    decltype(&::Mix_PauseMusic) PauseMusic;
    decltype(&::Mix_ResumeMusic) ResumeMusic;
    decltype(&::Mix_HaltMusic) HaltMusic;
    // For the songs' recordings; the first only in mixers from 2.6 on. Null where missing: the
    // songs are then synthesised.
    decltype(&::Mix_MusicDuration) MusicDuration;
    decltype(&::Mix_LoadMUSType_RW) LoadMUSType_RW;
};

// The mixer's functions, loaded on the first call (from any one thread at a time); null, with a
// line on stderr, when the library or one of its functions is missing.
const Library* load();

}  // namespace hosts::sdl_mixer
