// A scratch folder for a test, removed with everything in it when the test ends, and the
// user-folder variables pointed into it so nothing of the real user's is read or written.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace support {

class ScratchFolder {
  public:
    ScratchFolder() {
        char pattern[] = "/tmp/kelvora-test-XXXXXX";
        path_ = mkdtemp(pattern) ? pattern : "";
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

    // HOME, XDG_CONFIG_HOME, XDG_DATA_HOME inside the folder; XDG_PICTURES_DIR unset.
    void become_home() const {
        setenv("HOME", (path_ + "/home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (path_ + "/home/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (path_ + "/home/.local/share").c_str(), 1);
        unsetenv("XDG_PICTURES_DIR");
        std::filesystem::create_directories(path_ + "/home");
    }

  private:
    std::string path_;
};

inline void write_text(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

}  // namespace support
