// The installed host, the null host the platform starts with, and paths relative to the
// program's folder.
#include "platform/host.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "formats/data_file.hpp"

namespace platform {
namespace {

bool null_open_window(const char*, std::string& error) {
    error = "no host is installed";
    return false;
}
void null_set_title(const char*) {}
void null_present(const std::uint32_t*) {}
void null_poll() {}
void null_wait(int, bool) {}
// A constant, so every run under the null host gets the same seed.
std::uint64_t null_clock_seed() { return 0x4B656C766F7261ull; }
std::string null_program_folder() { return executable_folder(); }
bool null_audio_open(int, int) { return false; }
void* null_load(const char*, const std::uint8_t*, std::size_t) { return nullptr; }
void null_play(void*, const char*) {}
void null_volume(void*, const char*, int) {}
void null_nothing() {}

// Entries match Host's members by position, so their order here must follow the struct's.
constexpr Host NullHost{
    null_open_window,    null_set_title,  null_present, null_poll,    null_wait, null_clock_seed,
    null_program_folder, null_audio_open, null_load,    null_load,    null_play, null_volume,
    null_play,           null_nothing,    null_nothing, null_nothing,
};

// Held by value: the Host given to install_host need not outlive the call.
Host installed = NullHost;
std::string data_folder_override;

}  // namespace

void install_host(const Host& host) {
    installed = host;
    formats::reset_refused_file_report();
    // Blackens the frame, drops any overlay and marks every row drawn, so the new host's first
    // present is told of the whole frame.
    reset_screen_state();
    reset_input_state();
}

const Host& current_host() { return installed; }
const Host& null_host() { return NullHost; }

std::string executable_folder() {
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return "./";
    std::string path(buffer, std::size_t(length));
    const std::size_t slash = path.rfind('/');
    // The slash is kept for callers that append: /opt/game/run gives /opt/game/.
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

std::string installed_data_folder() {
    const std::string program = executable_folder();
    // bin/ with share/kelvora/ (cmake --install), or Debian's games/ with share/games/kelvora/.
    for (const char* beside : {"../share/kelvora/", "../share/games/kelvora/"}) {
        const std::string shared = program + beside;
        struct stat info {};
        // The first candidate that is a directory wins; with neither there, the program's own
        // folder serves.
        if (stat(shared.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return shared;
    }
    return program;
}

// A host may leave file_coming null: no file is then ever on its way, and load_bmp decodes at
// once.
bool data_file_coming(const std::string& path) { return installed.file_coming && installed.file_coming(path.c_str()); }

void wait_for_data_file(const std::string& path) {
    if (installed.wait_for_file && data_file_coming(path)) installed.wait_for_file(path.c_str());
}

bool is_regular_file(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts; a missing path or a
    // directory does not.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string program_path(std::string_view relative) {
    std::string path(relative);
    for (char& c : path)
        if (c == '\\') c = '/';
    // Tested after the backslashes are turned, so \art\a.bmp counts as absolute too.
    if (!path.empty() && path.front() == '/') return path;
    return data_folder() + path;
}

// An empty folder hands the choice back to the host's program_folder.
void set_data_folder(const std::string& folder) { data_folder_override = folder; }

std::string data_folder() {
    std::string folder = data_folder_override.empty() ? installed.program_folder() : data_folder_override;
    // program_path joins by plain concatenation, hence the slash; an empty folder stays empty, as
    // a lone slash would mean the root.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace platform
