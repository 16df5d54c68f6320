// The sound effects' samples and playing them.
#include "platform/sound_effects.hpp"

#include "platform/host.hpp"

namespace platform {

std::array<FSOUND_SAMPLE*, SoundEffectCount> SoundEffectSamples{};

namespace {

// The wait of the host the effects are loading on, until they are known to be loaded.
void (*pending_wait)() = nullptr;

void load_every_effect() {
    for (int n = 0; n < SoundEffectCount; ++n)
        SoundEffectSamples[n] = FSOUND_Sample_Load(FSOUND_FREE, SoundEffectPaths[n], FSOUND_NORMAL, 0, 0);
}

}  // namespace

void load_sound_effects() {
    finish_loading_sound_effects();
    const Host& host = current_host();
    if (host.load_in_background && host.wait_for_background) {
        pending_wait = host.wait_for_background;
        host.load_in_background(load_every_effect);
        return;
    }
    load_every_effect();
}

void finish_loading_sound_effects() {
    if (!pending_wait) return;
    void (*wait)() = pending_wait;
    pending_wait = nullptr;
    wait();
}

void play_sound(SoundEffect effect) {
    finish_loading_sound_effects();
    const int n = static_cast<int>(effect);
    if (n < 0 || n >= SoundEffectCount) return;
    FSOUND_PlaySound(FSOUND_FREE, SoundEffectSamples[n]);
}

}  // namespace platform
