// Data files that stream in after the start (the browser's): a picture loaded before its file has
// come is the file's picture whenever it is used, and an effect plays once its file has come.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "formats/bmp.hpp"
#include "formats/file_write.hpp"
#include "platform/colours.hpp"
#include "platform/graphics.hpp"
#include "platform/host.hpp"
#include "platform/input.hpp"
#include "platform/sound.hpp"
#include "support/headless.hpp"

using namespace platform;

namespace {

// The streaming host's side: the files still on their way, and the files waited for.
std::set<std::string> coming;
std::vector<std::string> waited;
bool file_coming(const char* path) { return coming.count(path) != 0; }
void wait_for_file(const char* path) {
    waited.push_back(path);
    coming.erase(path);
}

constexpr Colour FileColour = 0xFF123456;

class LateFiles : public ::testing::Test {
  protected:
    std::filesystem::path folder;
    std::string picture;  // the full path of a 4 x 2 picture of FileColour
    void SetUp() override {
        headless::reset();
        folder = std::filesystem::temp_directory_path() /
                 ("kelvora_late_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(folder / "gfx");
        std::filesystem::create_directories(folder / "snd");
        const std::vector<std::uint32_t> pixels(8, FileColour);
        ASSERT_TRUE(formats::replace_file((folder / "gfx" / "a.bmp").string(), formats::encode_bmp(4, 2, pixels.data()),
                                          formats::Access::Shared)
                        .ok);
        headless::set_program_folder(folder.string());
        picture = program_path("gfx\\a.bmp");
        Host streaming = current_host();
        streaming.file_coming = file_coming;
        streaming.wait_for_file = wait_for_file;
        install_host(streaming);
        coming.clear();
        waited.clear();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
};

struct LateCase {
    const char* what;
    std::function<void(Image&)> meanwhile;  // after the load, before the picture is looked at
    std::function<void(Image&)> use;
    Colour seen;  // the picture's first pixel then
    bool waited;  // for its file, and only for it
};

TEST_F(LateFiles, APictureIsItsFileWhenItIsUsed) {
    const std::string path = picture;
    const LateCase cases[] = {
        {"drawn before its file has come: waits for it", [](Image&) {},
         [](Image& image) { put_image(0, 0, image, BlitMode::Copy); }, FileColour, true},
        {"its pixels asked for before it has come: waits for it", [](Image&) {},
         [](Image& image) {
             ImageInfo info;
             image_info(image, info);
         },
         FileColour, true},
        {"come before it is drawn: taken up at the frame's end", [&](Image&) { coming.erase(path); },
         [](Image&) { sleep_ms(10, SleepKind::Hard); }, FileColour, false},
        {"another picture put in its place first: that one stays",
         [&](Image& image) {
             image = create_image(4, 2, UnloadedGreen);
             coming.erase(path);
         },
         [](Image& image) {
             sleep_ms(10, SleepKind::Hard);
             put_image(0, 0, image, BlitMode::Copy);
         },
         UnloadedGreen, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        coming = {path, program_path("snd/9.mp3")};
        waited.clear();
        Image image = create_image(4, 2, UnloadedGreen);
        load_bmp("gfx\\a.bmp", image);
        EXPECT_EQ(image.pixels[0], UnloadedGreen);  // nothing is decoded while the file is on its way
        c.meanwhile(image);
        c.use(image);
        EXPECT_EQ(image.pixels[0], c.seen);
        EXPECT_EQ(waited, c.waited ? std::vector<std::string>{path} : std::vector<std::string>{});
    }
    // A picture put in the place of a waiting one, then loaded from another file still on its way,
    // is that other file's.
    const std::vector<std::uint32_t> other(8, 0xFF654321);
    ASSERT_TRUE(formats::replace_file((folder / "gfx" / "b.bmp").string(), formats::encode_bmp(4, 2, other.data()),
                                      formats::Access::Shared)
                    .ok);
    coming = {path, program_path("gfx\\b.bmp")};
    Image again = create_image(4, 2, UnloadedGreen);
    load_bmp("gfx\\a.bmp", again);
    again = create_image(4, 2, UnloadedGreen);
    load_bmp("gfx\\b.bmp", again);
    coming.clear();
    sleep_ms(10, SleepKind::Hard);
    EXPECT_EQ(again.pixels[0], 0xFF654321u);
    // The frame shows the file's pixels, never the stand-in's.
    coming = {path};
    Image drawn = create_image(4, 2, UnloadedGreen);
    load_bmp("gfx\\a.bmp", drawn);
    put_image(10, 20, drawn, BlitMode::Copy);
    EXPECT_EQ(get_pixel(10, 20), FileColour);
}

TEST_F(LateFiles, AnEffectIsSilentUntilItsFileHasCome) {
    const std::string path = program_path("snd/3.mp3");
    coming = {path};
    FSOUND_Init(44100, 8, 0);
    headless::clear_sound_calls();
    FSOUND_SAMPLE* effect = FSOUND_Sample_Load(FSOUND_FREE, "snd\\3.mp3", FSOUND_NORMAL, 0, 0);
    ASSERT_NE(effect, nullptr);  // a handle at once, as for a file that is there
    sleep_ms(10, SleepKind::Hard);
    EXPECT_TRUE(headless::sound_calls().empty());  // not loaded while on its way
    std::filesystem::copy_file(std::filesystem::path(KELVORA_PROGRAM_DIR) / "snd" / "3.mp3", folder / "snd" / "3.mp3");
    coming.clear();
    sleep_ms(10, SleepKind::Hard);
    ASSERT_FALSE(headless::sound_calls().empty());
    EXPECT_EQ(headless::sound_calls().front().call, "load_sample");
    EXPECT_TRUE(waited.empty());  // an effect is never waited for
}

}  // namespace
