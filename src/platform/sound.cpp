// The sound library calls the game makes, as a small layer over the host's audio: handles hold
// the file they came from, and every call is safe with null handles and no device.
#include "platform/sound.hpp"

#include <deque>
#include <string>
#include <vector>

#include "formats/data_file.hpp"
#include "formats/sound_files.hpp"
#include "platform/host.hpp"

namespace platform {

struct FSOUND_SAMPLE {
    std::string file;
    void* host = nullptr;
};

struct FMUSIC_MODULE {
    std::string file;
    void* host = nullptr;
};

namespace {

// Handles live until the program ends, as the game expects; kept here rather than leaked.
std::deque<FSOUND_SAMPLE> samples;
std::deque<FMUSIC_MODULE> songs;

std::string display_name(const char* file_name) {
    std::string name(file_name);
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

// The file's bytes when it is one the game may hand on; nothing (after one line on stderr, unless
// the file is simply missing) when it is not.
bool read_sound_file(const std::string& path, std::size_t limit, std::string (*check)(const std::uint8_t*, std::size_t),
                     std::vector<std::uint8_t>& bytes) {
    if (formats::read_data_file(path, limit, bytes) != formats::DataRead::Read) return false;
    if (const std::string problem = check(bytes.data(), bytes.size()); !problem.empty()) {
        formats::report_refused_file(path, problem);
        return false;
    }
    return true;
}

// Effects whose files were on their way when loaded: their handles are silent until then.
struct LateSample {
    FSOUND_SAMPLE* sample;
    std::string path;
};
std::vector<LateSample> late_samples;

void* load_checked_sample(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!read_sound_file(path, formats::MostEffectBytes, formats::effect_problem, bytes)) return nullptr;
    return current_host().load_sample(path.c_str(), bytes.data(), bytes.size());
}

}  // namespace

void take_up_arrived_sounds() {
    for (std::size_t i = 0; i < late_samples.size();) {
        if (data_file_coming(late_samples[i].path)) {
            ++i;
            continue;
        }
        late_samples[i].sample->host = load_checked_sample(late_samples[i].path);
        late_samples.erase(late_samples.begin() + std::ptrdiff_t(i));
    }
}

bool FSOUND_Init(int mixing_rate, int channels, int) { return current_host().audio_open(mixing_rate, channels); }

FSOUND_SAMPLE* FSOUND_Sample_Load(int, const char* file_name, int, int, int) {
    if (!file_name) return nullptr;
    const std::string path = program_path(file_name);
    if (data_file_coming(path)) {
        // Silent until its file has come and is taken up at a frame's end.
        FSOUND_SAMPLE* sample = &samples.emplace_back(FSOUND_SAMPLE{display_name(file_name), nullptr});
        late_samples.push_back(LateSample{sample, path});
        return sample;
    }
    void* handle = load_checked_sample(path);
    if (!handle) return nullptr;
    return &samples.emplace_back(FSOUND_SAMPLE{display_name(file_name), handle});
}

FMUSIC_MODULE* FMUSIC_LoadSong(const char* file_name) {
    if (!file_name) return nullptr;
    const std::string path = program_path(file_name);
    std::vector<std::uint8_t> bytes;
    if (!read_sound_file(path, formats::MostSongBytes, formats::midi_problem, bytes)) return nullptr;
    void* handle = current_host().load_song(path.c_str(), bytes.data(), bytes.size());
    if (!handle) return nullptr;
    return &songs.emplace_back(FMUSIC_MODULE{display_name(file_name), handle});
}

bool FMUSIC_SetMasterVolume(FMUSIC_MODULE* song, int volume) {
    if (volume < 0) volume = 0;
    if (volume > 256) volume = 256;
    current_host().set_song_volume(song ? song->host : nullptr, song ? song->file.c_str() : "", volume);
    return song != nullptr;
}

bool FMUSIC_PlaySong(FMUSIC_MODULE* song) {
    current_host().play_song(song ? song->host : nullptr, song ? song->file.c_str() : "");
    return song != nullptr;
}

bool FMUSIC_StopAllSongs() {
    current_host().stop_songs();
    return true;
}

void FSOUND_Update() { current_host().audio_update(); }

int FSOUND_PlaySound(int, FSOUND_SAMPLE* sample) {
    current_host().play_sample(sample ? sample->host : nullptr, sample ? sample->file.c_str() : "");
    return sample ? 0 : -1;
}

void FSOUND_Close() { current_host().audio_close(); }

}  // namespace platform
