// The name page's on-screen letters: pages of letter keys and a row of the others, in the
// number pad's look.
#include "ui/letter_pad.hpp"

#include <array>

#include "formats/unicode.hpp"
#include "platform/colours.hpp"
#include "platform/graphics.hpp"
#include "ui/language.hpp"
#include "ui/number_pad.hpp"
#include "ui/widgets.hpp"

namespace ui {
namespace {

constexpr std::string_view Latin = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The accented letters of French, German, Polish, Portuguese and Spanish names, with those of
// the neighbours' names most often met in their schools, each beside its plain letter.
constexpr std::string_view Accented = "ÁÀÂÄÃÅĄÆÇĆČÉÈÊËĘÍÎÏŁÑŃÓÔÖÕØŒŚŠßÚÙÛÜŸŹŻŽ";
constexpr std::string_view Ukrainian = "АБВГҐДЕЄЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЬЮЯ";

constexpr int Pitch = 45;  // a key and the gap after it, as on the number pad
constexpr int RowWidth = LetterPadColumns * Pitch - 3;
constexpr int FirstKeyX = LetterPadX + (LetterPadWidth - RowWidth) / 2;
constexpr int FirstKeyY = LetterPadY + 22;

// The row under the letters, left to right, with each key's width in keys: back far from done.
struct Control {
    LetterKeyKind kind;
    int keys;
};
constexpr std::array<Control, 8> Controls = {{{LetterKeyKind::Back, 1},
                                              {LetterKeyKind::Shift, 1},
                                              {LetterKeyKind::NextPage, 1},
                                              {LetterKeyKind::Space, 4},
                                              {LetterKeyKind::Apostrophe, 1},
                                              {LetterKeyKind::Hyphen, 1},
                                              {LetterKeyKind::Delete, 2},
                                              {LetterKeyKind::Done, 2}}};

std::vector<char32_t> code_points(std::string_view text) {
    std::vector<char32_t> out;
    char32_t code = 0;
    for (std::size_t at = 0; at < text.size();)
        if (formats::next_code_point(text, at, code)) out.push_back(code);
    return out;
}

// A capital comes first in the name and after a space or a hyphen, unless shift turns it round.
bool capitals(std::string_view name, bool shift) {
    const bool starts_word = name.empty() || name.back() == ' ' || name.back() == '-';
    return starts_word != shift;
}

std::string letter(char32_t capital, bool as_capital) {
    std::string out;
    formats::append_utf8(out, as_capital ? capital : formats::fold_case(capital));
    return out;
}

void draw_centred(const LetterKey& key, std::string_view text, platform::Colour colour) {
    const int width = platform::text_width(text);
    platform::draw_text(key.x + (key.width + 1 - width) / 2, key.y + (key.height + 1 - 16) / 2, text, colour);
}

// The signs of the keys that type no letter, drawn about the key's middle in lines two pixels
// thick, large enough to be told apart at a glance (a word would need translating and fitting).
void thick_line(int x1, int y1, int x2, int y2, platform::Colour colour) {
    for (int d = 0; d < 2; ++d) {
        platform::draw_line(x1 + d, y1, x2 + d, y2, colour, platform::LineShape::Line);
        platform::draw_line(x1, y1 + d, x2, y2 + d, colour, platform::LineShape::Line);
    }
}

void draw_sign(const LetterKey& key, platform::Colour colour) {
    const int x = key.x + key.width / 2, y = key.y + key.height / 2;
    switch (key.kind) {
        case LetterKeyKind::Space:  // an open box under the gap: ␣
            thick_line(x - 24, y + 1, x - 24, y + 7, colour);
            thick_line(x - 24, y + 7, x + 23, y + 7, colour);
            thick_line(x + 23, y + 1, x + 23, y + 7, colour);
            break;
        case LetterKeyKind::Delete:  // an arrow back to the left
            thick_line(x - 12, y, x + 12, y, colour);
            thick_line(x - 12, y, x - 5, y - 7, colour);
            thick_line(x - 12, y, x - 5, y + 7, colour);
            break;
        case LetterKeyKind::Shift:  // a hollow arrow up
            thick_line(x, y - 11, x - 9, y - 2, colour);
            thick_line(x, y - 11, x + 9, y - 2, colour);
            thick_line(x - 9, y - 2, x - 4, y - 2, colour);
            thick_line(x + 4, y - 2, x + 9, y - 2, colour);
            thick_line(x - 4, y - 2, x - 4, y + 9, colour);
            thick_line(x + 4, y - 2, x + 4, y + 9, colour);
            thick_line(x - 4, y + 9, x + 4, y + 9, colour);
            break;
        case LetterKeyKind::Done:  // a tick
            thick_line(x - 10, y, x - 4, y + 7, colour);
            thick_line(x - 4, y + 7, x + 10, y - 9, colour);
            break;
        case LetterKeyKind::Back:  // a cross
            thick_line(x - 8, y - 8, x + 7, y + 7, colour);
            thick_line(x + 7, y - 8, x - 8, y + 7, colour);
            break;
        case LetterKeyKind::Apostrophe: draw_centred(key, "'", colour); break;
        case LetterKeyKind::Hyphen: draw_centred(key, "-", colour); break;
        case LetterKeyKind::Letter:
        case LetterKeyKind::NextPage: draw_centred(key, key.label, colour); break;
    }
}

}  // namespace

const std::vector<std::string_view>& letter_pages() {
    static const std::vector<std::string_view> most = {Latin, Accented};
    static const std::vector<std::string_view> ukrainian = {Ukrainian, Latin, Accented};
    return language_in_force() == "uk" ? ukrainian : most;
}

std::vector<LetterKey> letter_pad_keys(const LetterPad& pad, std::string_view name) {
    const std::vector<std::string_view>& pages = letter_pages();
    const std::size_t page = pad.page % pages.size();
    const std::vector<char32_t> letters = code_points(pages[page]);
    const bool as_capitals = capitals(name, pad.shift);
    std::vector<LetterKey> keys;
    // The letters in three rows as even as they go, the longer first, each centred.
    const int count = static_cast<int>(letters.size());
    for (int row = 0, from = 0; row < LetterPadLetterRows; ++row) {
        const int in_row = count / LetterPadLetterRows + (row < count % LetterPadLetterRows ? 1 : 0);
        const int left = FirstKeyX + (LetterPadColumns - in_row) * Pitch / 2;
        for (int i = 0; i < in_row; ++i, ++from)
            keys.push_back({LetterKeyKind::Letter, letter(letters[std::size_t(from)], as_capitals), left + Pitch * i,
                            FirstKeyY + Pitch * row, PadKeySize, PadKeySize});
    }
    int column = 0;
    for (const Control& c : Controls) {
        LetterKey key{c.kind,
                      "",
                      FirstKeyX + Pitch * column,
                      FirstKeyY + Pitch * LetterPadLetterRows,
                      Pitch * c.keys - (Pitch - PadKeySize),
                      PadKeySize};
        if (c.kind == LetterKeyKind::NextPage) {
            const std::vector<char32_t> next = code_points(pages[(page + 1) % pages.size()]);
            for (std::size_t i = 0; i < 3 && i < next.size(); ++i) formats::append_utf8(key.label, next[i]);
        }
        keys.push_back(std::move(key));
        column += c.keys;
    }
    return keys;
}

int letter_pad_key_at(const std::vector<LetterKey>& keys, int x, int y) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const LetterKey& k = keys[i];
        if (x >= k.x && x <= k.x + k.width && y >= k.y && y <= k.y + k.height) return static_cast<int>(i);
    }
    return -1;
}

void draw_letter_pad(const LetterPad& pad, std::string_view name, const platform::MouseState& mouse) {
    // TRANSLATORS: the title of the letter keys shown under a new player's name: fits 596 px.
    draw_panel(LetterPadX, LetterPadY, LetterPadWidth, LetterPadHeight, tr("Letters"));
    const std::vector<LetterKey> keys = letter_pad_keys(pad, name);
    const int lit = platform::pointer_in_window(mouse) ? letter_pad_key_at(keys, mouse.x, mouse.y) : -1;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const LetterKey& key = keys[i];
        const bool on = key.kind == LetterKeyKind::Shift && pad.shift;
        const platform::Colour colour = int(i) == lit || on ? platform::Amber : platform::SkyBlue;
        draw_button_box(key.x, key.y, key.width, key.height, colour);
        draw_sign(key, colour);
    }
}

LetterPress letter_pad_press(LetterPad& pad, std::string_view name, const platform::MouseState& mouse) {
    const std::vector<LetterKey> keys = letter_pad_keys(pad, name);
    const int tapped = tapped_key(pad.tap, letter_pad_key_at(keys, mouse.x, mouse.y), mouse);
    if (tapped < 0) return {};
    const LetterKey& key = keys[std::size_t(tapped)];
    const auto typing = [&pad](std::string text) {
        pad.shift = false;
        return LetterPress{LetterAction::Type, std::move(text)};
    };
    switch (key.kind) {
        case LetterKeyKind::Letter: return typing(key.label);
        case LetterKeyKind::NextPage: pad.page = (pad.page + 1) % letter_pages().size(); return {};
        case LetterKeyKind::Shift: pad.shift = !pad.shift; return {};
        case LetterKeyKind::Apostrophe: return typing("'");
        case LetterKeyKind::Hyphen: return typing("-");
        case LetterKeyKind::Space: return typing(" ");
        case LetterKeyKind::Delete: return typing("\b");
        case LetterKeyKind::Done: return {LetterAction::Done, ""};
        case LetterKeyKind::Back: return {LetterAction::Back, ""};
    }
    return {};
}

}  // namespace ui
