// The choice page, the name entry and the report page, drawn over the star field.
#include "ui/choice_page.hpp"

#include <algorithm>

#include "formats/unicode.hpp"
#include "platform/colours.hpp"
#include "platform/input.hpp"
#include "platform/sound.hpp"
#include "platform/sound_effects.hpp"
#include "ui/language.hpp"
#include "ui/letter_pad.hpp"
#include "ui/read_aloud.hpp"
#include "ui/title.hpp"
#include "ui/widgets.hpp"

namespace ui {
namespace {

// Runs three blocking screens that return once the player has answered. The choice page works
// frame by frame: it scrolls the list to the highlighted row, finds the row under the pointer,
// draws, then reads the keys and the mouse, so the effect of a key is seen in the next frame. The
// scroll position lives in that loop and is handed to both the drawing and the hit test, which
// must agree on it. The name entry edits a copy of the name in a similar loop, while the report
// page is drawn a single time before its wait.
constexpr int PageX = 32, PageY = 16, PageWidth = 576, PageHeight = 448;
constexpr int RowX = 48, RowWidth = 544, RowHeight = 30, RowStep = 34, FirstRowY = 64;
constexpr int VisibleRows = 8;
// The detail starts at 64 + 34 * 8 + 8 = 344, the notes at 382 and the hint at 444. Three note
// lines end at 382 + 48 = 430, so one more visible row would push them into the hint.
constexpr int DetailY = FirstRowY + RowStep * VisibleRows + 8;
constexpr int NotesY = DetailY + 38;
constexpr int HintY = PageY + PageHeight - 20;
constexpr int LineChars = (RowWidth) / 8;

// Text cut to what fits on one line of the page.
std::string_view fit(std::string_view text, std::size_t chars = LineChars) {
    return line_of(text, chars);
}

// Gives the index in the whole list, not the place on the screen, or -1. The borders do not count:
// with first at 0, row 0 answers to y 65 to 93 and row 1 from 99 on, and the gap between them
// gives -1.
int row_under(const ChoicePage& page, int first, int x, int y) {
    if (x <= RowX || x >= RowX + RowWidth) return -1;
    for (int i = 0; i < VisibleRows && first + i < static_cast<int>(page.rows.size()); ++i) {
        const int top = FirstRowY + RowStep * i;
        if (top < y && y < top + RowHeight) return first + i;
    }
    return -1;
}

void draw_page(const ChoicePage& page, int first) {
    draw_star_field();
    draw_panel(PageX, PageY, PageWidth, PageHeight, page.title);
    if (!page.heading.empty()) platform::draw_text(RowX, 40, fit(page.heading), platform::White);
    for (int i = 0; i < VisibleRows && first + i < static_cast<int>(page.rows.size()); ++i) {
        const ChoiceRow& row = page.rows[first + i];
        std::string label = row.marked ? "* " + row.label : row.label;
        draw_button(RowX, FirstRowY + RowStep * i, RowWidth, RowHeight, fit(label, LineChars - 2), ButtonStyle::Enabled,
                    first + i == page.selection ? 1 : 0, 0);
    }
    if (first > 0) platform::draw_text(RowX + RowWidth - 16, 40, "^", platform::Amber);
    if (first + VisibleRows < static_cast<int>(page.rows.size()))
        platform::draw_text(RowX + RowWidth - 16, DetailY - 8, "v", platform::Amber);
    if (page.selection >= 0 && page.selection < static_cast<int>(page.rows.size())) {
        const std::string& detail = page.rows[page.selection].detail;
        platform::draw_text(RowX, DetailY, fit(detail), platform::White);
        const std::string_view rest = std::string_view(detail).substr(fit(detail).size());
        if (!rest.empty()) platform::draw_text(RowX, DetailY + 16, fit(rest), platform::White);
    }
    // The notes, wrapped: three lines at most.
    int note_line = 0;
    for (const std::string& note : page.notes) {
        for (std::size_t from = 0; from < note.size() && note_line < 3;) {
            const std::string_view line = fit(std::string_view(note).substr(from));
            platform::draw_text(RowX, NotesY + 16 * note_line++, line, platform::Red);
            from += line.size();
        }
    }
    // TRANSLATORS: the hint at the foot of the Practice page: fits 560 px.
    platform::draw_text(RowX, HintY, tr("Up and Down to choose, Enter or click to pick, Esc to go back"), platform::Amber);
}

// The highlighted row read aloud, after the page's title and heading when the page has just come.
void say_row(const ChoicePage& page, bool with_title) {
    const bool has_row = page.selection >= 0 && page.selection < static_cast<int>(page.rows.size());
    const std::string_view label = has_row ? std::string_view(page.rows[page.selection].label) : "";
    const std::string_view detail = has_row ? std::string_view(page.rows[page.selection].detail) : "";
    if (with_title) say_lines({page.title, page.heading, label, detail});
    else say_lines({label, detail});
}

// The letters, digits and marks of any script, spaces, '_' and the punctuation of names.
bool name_character(char32_t code) {
    const formats::CharClass kind = formats::char_class(code);
    return kind != formats::CharClass::Other || code == '_' || formats::is_name_punctuation(code);
}

// Takes text typed on the keyboard or the letters pad into the name: a character at a time,
// composed as it goes (an 'e' then a combining diaeresis is one 'ë'), at most limit characters;
// U+0008 deletes the last character with all its marks.
void take_typing(std::string& typed, std::string_view text, std::size_t limit) {
    char32_t code = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (!formats::next_code_point(text, at, code)) continue;
        if (code == 8) {
            typed.resize(formats::last_character_start(typed));
            continue;
        }
        if (!name_character(code)) continue;
        if (formats::char_class(code) == formats::CharClass::Space) code = ' ';
        // A mark needs a letter to sit on.
        if (formats::char_class(code) == formats::CharClass::Mark && (typed.empty() || typed.back() == ' ')) continue;
        std::string longer = typed;
        formats::append_utf8(longer, code);
        longer = formats::to_nfc(longer);
        if (formats::code_point_count(longer) <= limit) typed = longer;
    }
}

// The name's panel: where it always is, or higher with the letters pad under it.
constexpr int NamePanelY = 160;
constexpr int NamePanelOverPadY = 128;

void draw_name_panel(int top, std::string_view prompt, std::string_view typed, bool cursor) {
    draw_panel(120, top, 400, 112, tr("Who is playing?"));
    platform::draw_text(136, top + 32, fit(prompt, 47), platform::White);
    std::string line(typed);
    if (cursor) line += '_';
    draw_button(136, top + 52, 368, 30, line, ButtonStyle::Enabled, 1, 0);
    // TRANSLATORS: under the name being typed: fits 368 px.
    platform::draw_text(136, top + 88, tr("Enter when done, Esc to go back"), platform::Amber);
}

}  // namespace

int run_choice_page(ChoicePage& page) {
    const int count = static_cast<int>(page.rows.size());
    page.selection = count == 0 ? -1 : std::clamp(page.selection, 0, count - 1);
    int first = 0;
    int hovered = -1;
    platform::EdgeLatch up, down, enter, space, escape, mouse_latch;
    platform::empty_key_buffer();
    say_row(page, true);
    for (int said = page.selection;; said = page.selection) {
        platform::FSOUND_Update();
        if (page.selection >= 0) {
            if (page.selection < first) first = page.selection;
            if (page.selection >= first + VisibleRows) first = page.selection - VisibleRows + 1;
        }
        const platform::MouseState mouse = platform::get_mouse();
        const int previous = hovered;
        hovered = platform::pointer_in_window(mouse) ? row_under(page, first, mouse.x, mouse.y) : -1;
        if (hovered != -1 && hovered != previous) {
            page.selection = hovered;
            platform::play_sound(platform::SoundEffect::Click);
        }
        platform::lock_screen();
        draw_page(page, first);
        platform::unlock_screen();

        using namespace platform::scan;
        if (count > 0 && platform::poll_edge(up, platform::key_down(Up)) == platform::Edge::Press) {
            page.selection = (page.selection + count - 1) % count;
            platform::play_sound(platform::SoundEffect::Click);
        }
        if (count > 0 && platform::poll_edge(down, platform::key_down(Down)) == platform::Edge::Press) {
            page.selection = (page.selection + 1) % count;
            platform::play_sound(platform::SoundEffect::Click);
        }
        constexpr int NotYet = ChoiceClose - 1;
        int chosen = NotYet;
        const bool enter_up = platform::poll_edge(enter, platform::key_down(Enter)) == platform::Edge::Release;
        const bool space_up = platform::poll_edge(space, platform::key_down(Space)) == platform::Edge::Release;
        if ((enter_up || space_up) && page.selection >= 0) chosen = page.selection;
        if (platform::pointer_in_window(mouse) &&
            platform::poll_edge(mouse_latch, (mouse.buttons & 1) != 0) == platform::Edge::Release && hovered != -1)
            chosen = page.selection = hovered;
        if (platform::poll_edge(escape, platform::key_down(Escape)) == platform::Edge::Release) chosen = ChoiceBack;
        if (platform::read_key() == platform::CloseKey) chosen = ChoiceClose;
        platform::empty_key_buffer();
        if (chosen != NotYet) {
            platform::play_sound(platform::SoundEffect::Click);
            return chosen;
        }
        if (page.selection != said) say_row(page, false);
        platform::sleep_ms(10, platform::SleepKind::Hard);
    }
}

bool ask_for_name(std::string_view prompt, std::string& name, std::size_t limit, bool letters_pad) {
    // The device's keyboard while the name is typed (a tablet shows it only then).
    struct TextEntry {
        TextEntry() { platform::set_text_entry(true); }
        ~TextEntry() { platform::set_text_entry(false); }
    } entry;
    std::string typed = name;
    platform::EdgeLatch enter, escape;
    LetterPad pad;
    platform::empty_key_buffer();
    platform::take_typed_text();  // what was typed before the page asked
    say_lines({tr("Who is playing?"), prompt});
    for (int frame = 0;; ++frame) {
        platform::FSOUND_Update();
        // The pad comes with the first touch, as the duels' number pad does.
        const bool with_pad = letters_pad || platform::touched();
        const platform::MouseState mouse = with_pad ? platform::get_mouse() : platform::MouseState{};
        platform::lock_screen();
        draw_star_field();
        draw_name_panel(with_pad ? NamePanelOverPadY : NamePanelY, prompt, typed, (frame / 30) % 2 == 0);
        if (with_pad) draw_letter_pad(pad, typed, mouse);
        platform::unlock_screen();

        // The keys only for the close box: the name is made of the text typed.
        for (std::string key = platform::read_key(); !key.empty(); key = platform::read_key())
            if (key == platform::CloseKey) return false;
        take_typing(typed, platform::take_typed_text(), limit);
        bool done = false;
        if (with_pad) {
            const LetterPress press = letter_pad_press(pad, typed, mouse);
            if (press.action == LetterAction::Back) return false;
            if (press.action == LetterAction::Type) take_typing(typed, press.text, limit);
            done = press.action == LetterAction::Done;
        }
        if (platform::poll_edge(escape, platform::key_down(platform::scan::Escape)) == platform::Edge::Release)
            return false;
        if (platform::poll_edge(enter, platform::key_down(platform::scan::Enter)) == platform::Edge::Release || done) {
            name = typed;
            platform::play_sound(platform::SoundEffect::Click);
            return true;
        }
        platform::sleep_ms(10, platform::SleepKind::Hard);
    }
}

void show_report_page(std::string_view title, const std::vector<std::string>& lines) {
    platform::lock_screen();
    draw_star_field();
    draw_panel(PageX, PageY, PageWidth, PageHeight, title);
    int y = 48;
    for (std::size_t i = 0; i < lines.size() && y < HintY - 16; ++i) {
        const std::string& line = lines[i];
        if (i > 0 && !line.empty() && line[0] == '=') {
            // The double rule under the line before, in the foot of its glyphs' cells.
            const int width = platform::text_width(fit(lines[i - 1]));
            platform::draw_line(RowX, y - 3, RowX + width, y - 3, platform::Green, platform::LineShape::Line);
            platform::draw_line(RowX, y - 1, RowX + width, y - 1, platform::Green, platform::LineShape::Line);
            continue;
        }
        if (!line.empty() && line[0] == '!')
            platform::draw_text(RowX, y, fit(std::string_view(line).substr(1)), platform::Red);
        else platform::draw_text(RowX, y, fit(line), i == 0 ? platform::Green : platform::White);
        y += 16;
    }
    draw_click_to_continue(RowX, HintY);
    platform::unlock_screen();
    say_lines(lines);
    wait_for_click();
}

}  // namespace ui
