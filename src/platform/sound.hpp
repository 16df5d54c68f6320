// The sound library calls the game makes: eight samples and one song.
#pragma once

namespace platform {

struct FSOUND_SAMPLE;
struct FMUSIC_MODULE;

inline constexpr int FSOUND_FREE = -1;
inline constexpr int FSOUND_NORMAL = 4096;

// Every call is safe with null handles and with no audio device: it is silent.
bool FSOUND_Init(int mixing_rate, int channels, int flags);
// An effect whose file is still on its way (data_file_coming) is silent until the file has come
// and is taken up at a frame's end.
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* file_name, int mode, int offset, int length);
// Loads the effects whose files have come since they were asked for (each frame's end calls it).
void take_up_arrived_sounds();
FMUSIC_MODULE* FMUSIC_LoadSong(const char* file_name);
bool FMUSIC_SetMasterVolume(FMUSIC_MODULE* song, int volume);  // 0..256
bool FMUSIC_PlaySong(FMUSIC_MODULE* song);                     // loops until stopped
bool FMUSIC_StopAllSongs();
void FSOUND_Update();
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample);
void FSOUND_Close();

}  // namespace platform
