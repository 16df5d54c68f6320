// The desktop's voice where no speech service answers (a socket that is not there): the game
// hears one line on stderr, however many texts it hands over, and plays on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "hosts/sdl.hpp"

namespace {

std::string read_all(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(DesktopVoice, WithNoServiceItSaysSoOnceAndTheGameGoesOn) {
    // Never the machine's own service: an address where nothing listens, and nothing spawned.
    setenv("SPEECHD_ADDRESS", "unix_socket:/nonexistent/kelvora-speech-test.sock", 1);
    char path[] = "/tmp/kelvora-speech-XXXXXX";
    const int file = mkstemp(path);
    ASSERT_GE(file, 0);
    std::fflush(stderr);
    const int kept = dup(2);
    dup2(file, 2);
    for (int i = 0; i < 20; ++i) hosts::sdl_speech::speak("seven times eight", "en");
    hosts::sdl_speech::stop();
    hosts::sdl_speech::speak("Attack hit!", "de");
    // The voice's thread finds no service in its own time; the game did not wait for it.
    std::string said;
    for (int tries = 0; tries < 200 && said.find("no voice") == std::string::npos; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        said = read_all(path);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // any second line would be there by now
    std::fflush(stderr);
    said = read_all(path);
    dup2(kept, 2);
    close(kept);
    close(file);
    std::remove(path);
    EXPECT_EQ(count_of(said, "kelvora: no voice"), 1) << said;
    EXPECT_EQ(count_of(said, "\n"), 1) << said;
    EXPECT_NE(said.find("reading aloud is silent"), std::string::npos) << said;
}

}  // namespace
