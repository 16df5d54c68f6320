// Typing a name: the letters of any language as the keyboard makes them (a dead key and a
// letter, an input method's letter and mark), Backspace deleting a whole character, the limit
// counted in characters, and nothing else getting in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input.hpp"
#include "support/headless.hpp"
#include "ui/choice_page.hpp"

namespace {

constexpr int Backspace = 14;
constexpr int DeadKey = 26;  // the key right of P: a dead diaeresis on many layouts

// One frame's input: text typed, a key pressed (and let go the next frame), or a raw key entry.
struct Step {
    std::string text;
    int key = 0;
    std::string entry;
};

Step typed(std::string text) { return {std::move(text), 0, ""}; }
Step key(int scan) { return {"", scan, ""}; }
Step entry(std::string raw) { return {"", 0, std::move(raw)}; }

struct NameCase {
    const char* what;
    std::vector<Step> steps;
    std::string name;
};

std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Runs the name page over the steps, then Enter; what it gave back.
std::string typed_name(const std::vector<Step>& steps) {
    headless::reset(1);
    headless::set_frame_budget(200);
    const int count = static_cast<int>(steps.size());
    headless::set_script([&steps, count](int frame) {
        if (frame > 0 && frame <= count && steps[frame - 1].key) headless::release(steps[frame - 1].key);
        if (frame < count) {
            const Step& s = steps[frame];
            if (!s.text.empty()) headless::type(s.text);
            if (s.key) headless::press(s.key);
            if (!s.entry.empty()) headless::push_key(s.entry);
        }
        if (frame == count + 1) headless::press(platform::scan::Enter);
        if (frame == count + 2) headless::release(platform::scan::Enter);
    });
    std::string name;
    EXPECT_TRUE(ui::ask_for_name("Type your name and press Enter:", name, 24));
    return name;
}

TEST(NameEntry, TheLettersOfEveryLanguageAreTyped) {
    const std::vector<NameCase> cases = {
        {"a dead key, then the letter it made with e", {typed("Zo"), entry({char(255), char(DeadKey)}), typed("ë")},
         "Zoë"},
        {"an input method's e and its combining diaeresis, one letter", {typed("Zoe"), typed("\xCC\x88")}, "Zoë"},
        {"Cyrillic", {typed("О"), typed("л"), typed("я")}, "Оля"},
        {"ideographs at once", {typed("李明")}, "李明"},
        {"keys pressed", {key(platform::scan::A), key(platform::scan::N), key(platform::scan::N)}, "ann"},
        {"Backspace deletes a letter and both its marks",
         {typed("Zoe\xCC\xA3\xCC\x88"), key(Backspace), typed("é")},
         "Zoé"},
        {"Backspace deletes an ideograph whole", {typed("李明"), key(Backspace)}, "李"},
        {"Backspace deletes a two-byte letter whole", {typed("Оля"), key(Backspace), key(Backspace)}, "О"},
        {"Backspace on nothing", {key(Backspace), typed("A")}, "A"},
        {"at most 24 characters, not bytes", {typed(repeated("ë", 30))}, repeated("ë", 24)},
        {"the 24th character, then one deleted", {typed(repeated("李", 24)), typed("x"), key(Backspace)},
         repeated("李", 23)},
        {"symbols, controls and a mark on nothing stay out", {typed("\xCC\x88😀\x07©"), typed("Sam!")}, "Sam"},
        {"the punctuation of names", {typed("O’Brien-Lee")}, "O’Brien-Lee"},
        {"a no-break space is a space", {typed("Anne\xC2\xA0Marie")}, "Anne Marie"},
        {"extended keys type nothing", {typed("Zo"), entry({char(255), char(72)}), key(platform::scan::Up)}, "Zo"},
    };
    for (const NameCase& c : cases) EXPECT_EQ(typed_name(c.steps), c.name) << c.what;
}

TEST(NameEntry, TextTypedBeforeThePageIsNotInTheNameAndEscapeKeepsTheOldOne) {
    headless::reset(1);
    headless::set_frame_budget(50);
    headless::type("P");  // the key that opened the page
    headless::set_script([](int frame) {
        if (frame == 0) headless::type("Zoë");
        if (frame == 1) headless::press(platform::scan::Enter);
        if (frame == 2) headless::release(platform::scan::Enter);
    });
    std::string name;
    EXPECT_TRUE(ui::ask_for_name("Type your name and press Enter:", name, 24));
    EXPECT_EQ(name, "Zoë");

    headless::reset(1);
    headless::set_frame_budget(50);
    headless::set_script([](int frame) {
        if (frame == 0) headless::type("Оля");
        if (frame == 1) headless::press(platform::scan::Escape);
        if (frame == 2) headless::release(platform::scan::Escape);
    });
    name = "Sam";
    EXPECT_FALSE(ui::ask_for_name("Type your name and press Enter:", name, 24));
    EXPECT_EQ(name, "Sam");
}

}  // namespace
