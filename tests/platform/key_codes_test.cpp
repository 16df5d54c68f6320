// Keys named as browsers name them, through their USB usages, to the game's set-1 codes.
#include "platform/key_codes.hpp"

#include <gtest/gtest.h>

#include <string_view>

#include "platform/host.hpp"
#include "platform/input.hpp"

namespace {

struct KeyCase {
    std::string_view name;
    int scan_code;  // 0: the game has no code for it
};

constexpr KeyCase Keys[] = {
    {"KeyA", platform::scan::A},
    {"KeyS", platform::scan::S},
    {"KeyY", platform::scan::Y},
    {"KeyN", platform::scan::N},
    {"KeyM", platform::scan::M},
    {"KeyZ", 44},
    {"Digit1", 2},
    {"Digit9", 10},
    {"Digit0", 11},
    {"Minus", 12},
    {"Equal", 13},
    {"Escape", platform::scan::Escape},
    {"Enter", platform::scan::Enter},
    {"NumpadEnter", platform::scan::Enter},
    {"Space", platform::scan::Space},
    {"Backspace", 14},
    {"Tab", 15},
    {"ArrowUp", platform::scan::Up},
    {"ArrowDown", platform::scan::Down},
    {"ArrowLeft", platform::scan::Left},
    {"ArrowRight", platform::scan::Right},
    // the numeric pad shares its codes with the grey keys of the same meaning
    {"Numpad7", platform::scan::Pad7},
    {"Home", platform::scan::Pad7},
    {"Numpad9", platform::scan::Pad9},
    {"PageUp", platform::scan::Pad9},
    {"Numpad1", platform::scan::Pad1},
    {"End", platform::scan::Pad1},
    {"Numpad3", platform::scan::Pad3},
    {"PageDown", platform::scan::Pad3},
    {"Numpad8", platform::scan::Up},
    {"Numpad4", platform::scan::Left},
    {"Numpad5", 76},
    {"Numpad0", 82},
    {"Insert", 82},
    {"NumpadDecimal", 83},
    {"Delete", 83},
    {"NumpadAdd", 78},
    {"NumpadSubtract", 74},
    {"NumpadMultiply", 55},
    {"NumpadDivide", 53},
    {"Slash", 53},
    {"F1", 59},
    {"F10", 68},
    {"F11", 87},
    {"F12", 88},
    {"ShiftLeft", 42},
    {"ShiftRight", 54},
    {"ControlLeft", 29},
    {"AltRight", 56},
    {"CapsLock", 58},
    // names the game has no key for, and names that are not keys
    {"F13", 0},
    {"F0", 0},
    {"MetaLeft", 0},
    {"", 0},
    {"Key", 0},
    {"KeyAA", 0},
    {"Keya", 0},
    {"Digit", 0},
    {"Numpad", 0},
    {"Numpad10", 0},
    {"F111", 0},
    {"arrowup", 0},
};

TEST(KeyCodes, BrowserKeyNamesReachTheGamesScanCodes) {
    for (const KeyCase& key : Keys) {
        SCOPED_TRACE(std::string(key.name));
        EXPECT_EQ(platform::scan_code_from_usb(platform::usb_from_key_name(key.name)), key.scan_code);
    }
}

TEST(KeyCodes, TheTableTypesWhatTheUsLayoutTypes) {
    // Every letter and digit key lands on the code whose character it types.
    for (char c = 'a'; c <= 'z'; ++c) {
        const char name[] = {'K', 'e', 'y', char(c - 'a' + 'A'), '\0'};
        EXPECT_EQ(platform::scan_code_character(platform::scan_code_from_usb(platform::usb_from_key_name(name))), c)
            << name;
    }
    for (char c = '0'; c <= '9'; ++c) {
        const char name[] = {'D', 'i', 'g', 'i', 't', c, '\0'};
        EXPECT_EQ(platform::scan_code_character(platform::scan_code_from_usb(platform::usb_from_key_name(name))), c)
            << name;
    }
}

TEST(KeyCodes, UsagesOutsideTheKeyboardPageHaveNoCode) {
    for (int usage : {-1, 0, 1, 2, 3, 231, 232, 512, 100000})
        EXPECT_EQ(platform::scan_code_from_usb(usage), 0) << usage;
}

}  // namespace
