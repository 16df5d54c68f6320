// The sound effects' samples and playing them.
#include "platform/sound_effects.hpp"

namespace platform {

std::array<FSOUND_SAMPLE*, SoundEffectCount> SoundEffectSamples{};

void load_sound_effects() {
    for (int n = 0; n < SoundEffectCount; ++n)
        SoundEffectSamples[n] = FSOUND_Sample_Load(FSOUND_FREE, SoundEffectPaths[n], FSOUND_NORMAL, 0, 0);
}

void play_sound(SoundEffect effect) {
    const int n = static_cast<int>(effect);
    if (n < 0 || n >= SoundEffectCount) return;
    FSOUND_PlaySound(FSOUND_FREE, SoundEffectSamples[n]);
}

}  // namespace platform
