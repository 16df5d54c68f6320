// USB HID usages to PC set-1 scan codes.
#include "platform/key_codes.hpp"

#include <array>

namespace platform {
namespace {

// USB HID usages the table covers (the keyboard page runs to the right-hand modifiers, 231).
constexpr int UsageCount = 232;

namespace usb {
constexpr int A = 4, Digit1 = 30, Digit0 = 39, Enter = 40, Escape = 41, Backspace = 42, Tab = 43, Space = 44,
              Minus = 45, Equals = 46, LeftBracket = 47, RightBracket = 48, Backslash = 49, Semicolon = 51,
              Apostrophe = 52, Grave = 53, Comma = 54, Period = 55, Slash = 56, CapsLock = 57, F1 = 58, F11 = 68,
              F12 = 69, ScrollLock = 71, Insert = 73, Home = 74, PageUp = 75, Delete = 76, End = 77, PageDown = 78,
              Right = 79, Left = 80, Down = 81, Up = 82, NumLock = 83, PadDivide = 84, PadMultiply = 85, PadMinus = 86,
              PadPlus = 87, PadEnter = 88, Pad1 = 89, Pad0 = 98, PadPeriod = 99, LeftCtrl = 224, LeftShift = 225,
              LeftAlt = 226, RightCtrl = 228, RightShift = 229, RightAlt = 230;
}  // namespace usb

constexpr std::array<unsigned char, UsageCount> make_table() {
    std::array<unsigned char, UsageCount> t{};
    constexpr const char* letters =
        "\x1e\x30\x2e\x20\x12\x21\x22\x23\x17\x24\x25\x26\x32\x31\x18\x19\x10\x13\x1f\x14\x16\x2f\x11\x2d\x15\x2c";
    for (int i = 0; i < 26; ++i) t[usb::A + i] = (unsigned char)letters[i];
    for (int i = 0; i < 9; ++i) t[usb::Digit1 + i] = (unsigned char)(2 + i);
    t[usb::Escape] = 1;
    t[usb::Digit0] = 11;
    t[usb::Minus] = 12;
    t[usb::Equals] = 13;
    t[usb::Backspace] = 14;
    t[usb::Tab] = 15;
    t[usb::LeftBracket] = 26;
    t[usb::RightBracket] = 27;
    t[usb::Enter] = 28;
    t[usb::PadEnter] = 28;
    t[usb::LeftCtrl] = 29;
    t[usb::RightCtrl] = 29;
    t[usb::Semicolon] = 39;
    t[usb::Apostrophe] = 40;
    t[usb::Grave] = 41;
    t[usb::LeftShift] = 42;
    t[usb::Backslash] = 43;
    t[usb::Comma] = 51;
    t[usb::Period] = 52;
    t[usb::Slash] = 53;
    t[usb::PadDivide] = 53;
    t[usb::RightShift] = 54;
    t[usb::PadMultiply] = 55;
    t[usb::LeftAlt] = 56;
    t[usb::RightAlt] = 56;
    t[usb::Space] = 57;
    t[usb::CapsLock] = 58;
    for (int i = 0; i < 10; ++i) t[usb::F1 + i] = (unsigned char)(59 + i);
    t[usb::F11] = 87;
    t[usb::F12] = 88;
    t[usb::NumLock] = 69;
    t[usb::ScrollLock] = 70;
    // The numeric pad and the grey keys with the same meaning share their codes: pad 1..9 are
    // End, Down, Page Down, Left, 5, Right, Home, Up, Page Up.
    constexpr unsigned char pad[9] = {79, 80, 81, 75, 76, 77, 71, 72, 73};
    for (int i = 0; i < 9; ++i) t[usb::Pad1 + i] = pad[i];
    t[usb::Home] = 71;
    t[usb::Up] = 72;
    t[usb::PageUp] = 73;
    t[usb::PadMinus] = 74;
    t[usb::Left] = 75;
    t[usb::Right] = 77;
    t[usb::PadPlus] = 78;
    t[usb::End] = 79;
    t[usb::Down] = 80;
    t[usb::PageDown] = 81;
    t[usb::Pad0] = 82;
    t[usb::Insert] = 82;
    t[usb::PadPeriod] = 83;
    t[usb::Delete] = 83;
    return t;
}
constexpr std::array<unsigned char, UsageCount> Table = make_table();

// Key names with their usages, besides the letters, digits, F keys and pad digits made below.
struct NamedKey {
    std::string_view name;
    unsigned char usage;
};
constexpr NamedKey NamedKeys[] = {
    {"Enter", usb::Enter},
    {"Escape", usb::Escape},
    {"Backspace", usb::Backspace},
    {"Tab", usb::Tab},
    {"Space", usb::Space},
    {"Minus", usb::Minus},
    {"Equal", usb::Equals},
    {"BracketLeft", usb::LeftBracket},
    {"BracketRight", usb::RightBracket},
    {"Backslash", usb::Backslash},
    {"Semicolon", usb::Semicolon},
    {"Quote", usb::Apostrophe},
    {"Backquote", usb::Grave},
    {"Comma", usb::Comma},
    {"Period", usb::Period},
    {"Slash", usb::Slash},
    {"CapsLock", usb::CapsLock},
    {"ScrollLock", usb::ScrollLock},
    {"Insert", usb::Insert},
    {"Home", usb::Home},
    {"PageUp", usb::PageUp},
    {"Delete", usb::Delete},
    {"End", usb::End},
    {"PageDown", usb::PageDown},
    {"ArrowRight", usb::Right},
    {"ArrowLeft", usb::Left},
    {"ArrowDown", usb::Down},
    {"ArrowUp", usb::Up},
    {"NumLock", usb::NumLock},
    {"NumpadDivide", usb::PadDivide},
    {"NumpadMultiply", usb::PadMultiply},
    {"NumpadSubtract", usb::PadMinus},
    {"NumpadAdd", usb::PadPlus},
    {"NumpadEnter", usb::PadEnter},
    {"Numpad0", usb::Pad0},
    {"NumpadDecimal", usb::PadPeriod},
    {"ControlLeft", usb::LeftCtrl},
    {"ShiftLeft", usb::LeftShift},
    {"AltLeft", usb::LeftAlt},
    {"ControlRight", usb::RightCtrl},
    {"ShiftRight", usb::RightShift},
    {"AltRight", usb::RightAlt},
};

// The number after a prefix ("F11" -> 11), or -1.
int number_after(std::string_view name, std::string_view prefix) {
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 2 || name.substr(0, prefix.size()) != prefix)
        return -1;
    int n = 0;
    for (char c : name.substr(prefix.size())) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

int usb_from_key_name(std::string_view name) {
    if (name.size() == 4 && name.substr(0, 3) == "Key" && name[3] >= 'A' && name[3] <= 'Z')
        return usb::A + (name[3] - 'A');
    if (name.size() == 6 && name.substr(0, 5) == "Digit" && name[5] >= '0' && name[5] <= '9')
        return name[5] == '0' ? usb::Digit0 : usb::Digit1 + (name[5] - '1');
    if (name.size() == 7 && name.substr(0, 6) == "Numpad" && name[6] >= '1' && name[6] <= '9')
        return usb::Pad1 + (name[6] - '1');
    if (const int f = number_after(name, "F"); f >= 1 && f <= 12) return usb::F1 + f - 1;
    for (const NamedKey& key : NamedKeys)
        if (key.name == name) return key.usage;
    return 0;
}

int scan_code_from_usb(int usage) { return usage >= 0 && usage < UsageCount ? Table[usage] : 0; }

bool is_modifier_scan_code(int code) {
    return code == 29 || code == 42 || code == 54 || code == 56 || code == 58 || code == 69 || code == 70;
}

}  // namespace platform
