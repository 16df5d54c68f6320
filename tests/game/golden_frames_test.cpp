// Golden frames: a few screens produced headless on fixed seeds and compared pixel for pixel
// with the pictures kept in tests/game/golden/. Run the test program with --update-expected (or
// KELVORA_UPDATE_EXPECTED=1) to write the pictures again after a deliberate change of look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "actors/enemies.hpp"
#include "challenges/duels.hpp"
#include "challenges/teleport_puzzle.hpp"
#include "challenges/terminal_puzzle.hpp"
#include "frame_trace.hpp"
#include "game/choices.hpp"
#include "game/player_bot.hpp"
#include "png_file.hpp"
#include "ui/choice_page.hpp"
#include "ui/guided.hpp"
#include "ui/how_to_play.hpp"
#include "ui/language.hpp"

namespace {

constexpr int Width = platform::ScreenWidth;
constexpr int Height = platform::ScreenHeight;
using Frame = std::vector<std::uint32_t>;  // 0xAARRGGBB, top row first

// ---- the kept pictures: PNG, 8-bit RGB (or RGBA when some pixel is not opaque) ----

std::vector<std::uint8_t> encode_png(const Frame& frame) {
    const bool opaque = std::all_of(frame.begin(), frame.end(), [](std::uint32_t p) { return p >> 24 == 0xFF; });
    return png::encode({Width, Height, frame}, !opaque);
}

// A 640x480 frame read back; nullopt for a broken file or another size.
std::optional<Frame> decode_png(const std::vector<std::uint8_t>& bytes) {
    auto picture = png::decode(bytes);
    if (!picture || picture->width != Width || picture->height != Height) return std::nullopt;
    return std::move(picture->pixels);
}

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
bool write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

TEST(GoldenPng, WritesAndReadsBackEveryPixel) {
    // Colours, gradients and a few see-through pixels, so every filter and both layouts are used.
    Frame frame(std::size_t(Width) * Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            frame[std::size_t(y) * Width + x] =
                0xFF000000u | std::uint32_t(x * 7 ^ y) << 16 | std::uint32_t(y * 3) << 8 | std::uint32_t(x + y);
    for (bool see_through : {false, true}) {
        SCOPED_TRACE(see_through ? "RGBA" : "RGB");
        if (see_through) frame[12345] = 0x00C80000, frame[54321] = 0x7F102030;
        const auto decoded = decode_png(encode_png(frame));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_TRUE(*decoded == frame);
    }
    EXPECT_FALSE(decode_png({}).has_value());
    auto broken = encode_png(frame);
    broken.resize(broken.size() / 2);
    EXPECT_FALSE(decode_png(broken).has_value());
}

// ---- producing the screens ----

bool update_requested() {
    if (const char* value = std::getenv("KELVORA_UPDATE_EXPECTED"); value && *value && std::strcmp(value, "0") != 0)
        return true;
    for (const auto& argument : testing::internal::GetArgvs())
        if (argument == "--update-expected") return true;
    return false;
}

struct Captured {};

// Starts the game headless on the seed: data loaded, title music playing, no script yet.
void start(unsigned seed) {
    trace::as_at_program_start();
    game::start_with_choices({});  // the screens must not depend on what ran before them here
    headless::reset(seed);
    headless::set_frame_budget(20000);
    ASSERT_TRUE(game::start_up());
    headless::mouse_out();
}

// Runs the blocking call with act called on every frame until the first frame where ready()
// holds, and takes the frame shown at its end.
Frame capture_with(const std::function<void()>& call, const std::function<bool()>& ready,
                   const std::function<void(int)>& act) {
    Frame frame;
    headless::set_frame_budget(headless::frame() + 1000);  // a screen that never comes fails fast
    headless::set_script([&](int frame_number) {
        if (ready()) {
            frame = headless::shown_frame();
            throw Captured{};
        }
        act(frame_number);
    });
    try {
        call();
    } catch (const Captured&) {
    } catch (const headless::FrameBudgetExceeded&) {
        ADD_FAILURE() << "the screen never came";
    }
    headless::set_script(nullptr);
    return frame;
}

// The scripted player answering what blocks the call.
Frame capture(const std::function<void()>& call, const std::function<bool()>& ready, bot::Bot* player = nullptr) {
    return capture_with(call, ready, [player](int frame) {
        if (player) player->on_frame(frame);
    });
}

// A script of the test's own, given the frames counted from 0 at the call.
Frame capture_acting(const std::function<void()>& call, const std::function<bool()>& ready,
                     const std::function<void(int)>& act) {
    const int first = headless::frame();
    return capture_with(call, ready, [first, &act](int frame) { act(frame - first); });
}

// Counts the ends of frames since the call began; ready on the given one.
std::function<bool()> after_frames(int frames) {
    const int until = headless::frame() + frames;
    return [until] { return headless::frame() >= until; };
}

Frame title_menu() {
    start(22);
    // Two seconds in: the stars have moved and the menu is up, nothing chosen.
    return capture(game::title_cycle, after_frames(200));
}

// A new Normal game, its opening roll explained and dismissed, the map drawn at the hero.
void play_screen_ready(bot::Bot& player) {
    game::Difficulty = 1;
    game::new_game();
    player.policy.override_frame = [](int) { return true; };  // the bot answers dialogs only
    headless::set_script([&player](int frame) { player.on_frame(frame); });
    for (int i = 0; i < 200 && game::GamePhase != game::phase::Scan; ++i) game::run_frame();
    for (int i = 0; i < 3; ++i) game::run_frame();
    headless::set_script(nullptr);
}

Frame play_screen() {
    start(22);
    bot::Bot player;
    play_screen_ready(player);
    EXPECT_EQ(game::GamePhase, game::phase::Scan);
    return headless::shown_frame();
}

const actors::Enemy& first_invader() {
    for (const auto& enemy : actors::EnemyRoster)
        if (enemy.alive == 1) return enemy;
    return actors::EnemyRoster[0];
}

Frame duel() {
    start(22);
    bot::Bot player;
    play_screen_ready(player);
    const actors::Enemy& enemy = first_invader();
    // Ready once the question is on screen, before anything is typed.
    return capture([&enemy] { challenges::player_attack_duel(enemy, game::Difficulty, game::choices()); },
                   [] { return bot::parse_sum(bot::text_at(160, 184, bot::Amber, 30)).has_value(); });
}

Frame terminal_puzzle() {
    start(22);
    bot::Bot player;
    play_screen_ready(player);
    return capture([] { challenges::terminal_access_puzzle(game::choices()); },
                   [] { return bot::starts_with(bot::text_at(176, 152, bot::White, 24), ">> "); });
}

Frame teleport_puzzle() {
    start(22);
    bot::Bot player;
    play_screen_ready(player);
    return capture([] { challenges::teleport_activation_puzzle(game::choices()); }, after_frames(3));
}

// ---- the same screens in guided play ----

// Guided play for one screen; the next screen starts with it off again.
struct Guided {
    Guided() { game::start_with_choices({.guided = true}); }
    ~Guided() { game::start_with_choices({}); }
};

Frame guided_play_screen() {
    start(22);
    Guided guided;
    bot::Bot player;
    play_screen_ready(player);
    EXPECT_EQ(game::GamePhase, game::phase::Scan);
    return headless::shown_frame();
}

Frame guided_duel() {
    start(22);
    Guided guided;
    bot::Bot player;
    play_screen_ready(player);
    const actors::Enemy& enemy = first_invader();
    headless::type("1");
    // Ready once the first digit typed shows in the box.
    return capture([&enemy] { challenges::player_attack_duel(enemy, game::Difficulty, game::choices()); },
                   [] {
                       const auto sum = bot::parse_sum(bot::text_at(160, 184, bot::Amber, 30));
                       return sum && sum->rest == "1";
                   });
}

// Clicks the symbol that makes the current question true for questions 0 and 2 and the one
// after it for 1 and 3, so that the last screen shows both kinds.
void answer_terminal_half_right(int frame) {
    if (frame % 4 == 1) headless::set_buttons(1);
    if (frame % 4 == 2) headless::set_buttons(0);
    if (frame % 4 != 0) return;
    if (const auto ask = bot::terminal_ask()) {
        const int symbol = ask->question % 2 == 0 ? ask->symbol : (ask->symbol + 1) % 4;
        headless::move_mouse(160 + 48 * symbol + 16, 256 + 16);
    }
}

Frame guided_terminal_last_screen() {
    start(22);
    Guided guided;
    bot::Bot player;
    play_screen_ready(player);
    return capture_acting([] { challenges::terminal_access_puzzle(game::choices()); },
                          [] {
                              return bot::text_at(160, 232, bot::Green, 24) == "Terminal access GRANTED!" ||
                                     bot::text_at(160, 232, 0xFFC80000, 24) == "Terminal access DENIED.";
                          },
                          answer_terminal_half_right);
}

Frame guided_teleport_puzzle() {
    start(22);
    Guided guided;
    bot::Bot player;
    play_screen_ready(player);
    headless::move_mouse(256 + 16, 120 + 16);
    return capture_acting([] { challenges::teleport_activation_puzzle(game::choices()); }, after_frames(6),
                          [](int frame) { headless::set_buttons(frame == 1 ? 1 : 0); });
}

// Connect pressed with one square lit.
Frame guided_teleport_denied() {
    start(22);
    Guided guided;
    bot::Bot player;
    play_screen_ready(player);
    headless::move_mouse(256 + 16, 120 + 16);
    return capture_acting([] { challenges::teleport_activation_puzzle(game::choices()); },
                          [] { return bot::text_at(152, 256, 0xFFC80000, 25) == "Teleporter access DENIED."; },
                          [](int frame) {
                              if (frame == 3) headless::move_mouse(320, 312);
                              headless::set_buttons(frame == 1 || frame == 5 ? 1 : 0);
                          });
}

Frame how_to_play_page(int page) {
    start(22);
    return capture_acting(ui::show_how_to_play, after_frames(4), [page](int frame) {
        if (page == 1 && frame == 1) headless::press(platform::scan::Right);
        if (frame == 2) headless::release(platform::scan::Right);
    });
}
Frame how_to_play_first() { return how_to_play_page(0); }
Frame how_to_play_second() { return how_to_play_page(1); }

// ---- the same screens in German and in Ukrainian ----

// The language for one screen; the next screen is English again.
struct InLanguage {
    explicit InLanguage(std::string_view code) {
        std::string why;
        EXPECT_TRUE(ui::use_language(code, why)) << why;
    }
    ~InLanguage() {
        std::string why;
        ui::use_language("en", why);
    }
};

template <const char* Code>
Frame title_in() {
    InLanguage language(Code);
    return title_menu();
}

template <const char* Code>
Frame duel_in() {
    InLanguage language(Code);
    start(22);
    bot::Bot player;
    play_screen_ready(player);
    const actors::Enemy& enemy = first_invader();
    // The question's signs are the language's: ready a few frames in, before anything is typed.
    return capture([&enemy] { challenges::player_attack_duel(enemy, game::Difficulty, game::choices()); },
                   after_frames(5));
}

template <const char* Code>
Frame terminal_in() {
    InLanguage language(Code);
    return terminal_puzzle();
}

template <const char* Code>
Frame how_to_play_in() {
    InLanguage language(Code);
    return how_to_play_page(0);
}

// A new player's name page with the letters pad under it, the pointer away: a name begun (small
// letters next), or none yet (capitals). The language is chosen once the game's data is found.
Frame name_letters_pad_with(std::string begun, std::string_view code) {
    start(22);
    InLanguage language(code);
    return capture(
        [&begun] {
            std::string name = begun;
            ui::ask_for_name(ui::tr("Type your name and press Enter:"), name, 24, true);
        },
        after_frames(5));
}
Frame name_letters_pad() { return name_letters_pad_with("Sam", "en"); }

template <const char* Code>
Frame name_letters_pad_in() {
    return name_letters_pad_with("", Code);
}

constexpr char German[] = "de";
constexpr char Ukrainian[] = "uk";

struct Golden {
    const char* name;
    Frame (*produce)();
};
void PrintTo(const Golden& golden, std::ostream* out) { *out << golden.name; }

const Golden Goldens[] = {
    {"title_menu", title_menu},
    {"play_screen", play_screen},
    {"duel", duel},
    {"terminal_puzzle", terminal_puzzle},
    {"teleport_puzzle", teleport_puzzle},
    {"guided_play_screen", guided_play_screen},
    {"guided_duel", guided_duel},
    {"guided_terminal_last_screen", guided_terminal_last_screen},
    {"guided_teleport_puzzle", guided_teleport_puzzle},
    {"guided_teleport_denied", guided_teleport_denied},
    {"how_to_play_1", how_to_play_first},
    {"how_to_play_2", how_to_play_second},
    {"title_menu_de", title_in<German>},
    {"duel_de", duel_in<German>},
    {"terminal_puzzle_de", terminal_in<German>},
    {"how_to_play_1_de", how_to_play_in<German>},
    {"title_menu_uk", title_in<Ukrainian>},
    {"duel_uk", duel_in<Ukrainian>},
    {"terminal_puzzle_uk", terminal_in<Ukrainian>},
    {"how_to_play_1_uk", how_to_play_in<Ukrainian>},
    {"name_letters_pad", name_letters_pad},
    {"name_letters_pad_uk", name_letters_pad_in<Ukrainian>},
};

// Where the differences are, in words: how many pixels and the box around them.
std::string describe_difference(const Frame& expected, const Frame& actual) {
    int count = 0, left = Width, top = Height, right = -1, bottom = -1;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            if (expected[std::size_t(y) * Width + x] != actual[std::size_t(y) * Width + x]) {
                ++count;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    return std::to_string(count) + " pixels differ, within (" + std::to_string(left) + ", " + std::to_string(top) +
           ")-(" + std::to_string(right) + ", " + std::to_string(bottom) + ")";
}

class GoldenFrames : public testing::TestWithParam<Golden> {};

TEST_P(GoldenFrames, MatchTheKeptPicture) {
    const Golden& golden = GetParam();
    const Frame actual = golden.produce();
    ASSERT_EQ(actual.size(), std::size_t(Width) * Height);
    const std::filesystem::path expected_path =
        std::filesystem::path(KELVORA_SOURCE_DIR) / "tests/game/golden" / (std::string(golden.name) + ".png");
    const std::filesystem::path actual_path =
        std::filesystem::path(KELVORA_BINARY_DIR) / "tests/golden" / (std::string(golden.name) + "-actual.png");
    std::filesystem::remove(actual_path);
    if (update_requested()) {
        ASSERT_TRUE(write_file(expected_path, encode_png(actual))) << expected_path;
        return;
    }
    const auto expected = decode_png(read_file(expected_path));
    if (expected && *expected == actual) return;
    write_file(actual_path, encode_png(actual));
    if (!expected)
        ADD_FAILURE() << expected_path << " is missing or unreadable; the frame made now is in " << actual_path
                      << " (run with --update-expected to keep it)";
    else
        ADD_FAILURE() << golden.name << ": " << describe_difference(*expected, actual) << "; expected " << expected_path
                      << ", actual " << actual_path;
}

INSTANTIATE_TEST_SUITE_P(Screens, GoldenFrames, testing::ValuesIn(Goldens),
                         [](const testing::TestParamInfo<Golden>& info) { return std::string(info.param.name); });

}  // namespace
