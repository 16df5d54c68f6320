// The hero's attack duel and the enemy's attack duel: one typed answer each.
#include "challenges/duels.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "actors/enemies.hpp"
#include "actors/player.hpp"
#include "challenges/question_source.hpp"
#include "challenges/questions.hpp"
#include "formats/text_mark.hpp"
#include "platform/colours.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "ui/choices.hpp"
#include "ui/language.hpp"
#include "ui/read_aloud.hpp"
#include "ui/number_pad.hpp"
#include "ui/widgets.hpp"

namespace challenges {

using formats::N_;
namespace {

// Everything in which the two duels differ, but the keyboard buffer.
struct DuelLayout {
    std::string_view title;
    bool player_on_left;
    std::string_view instructions;  // its lines at rows 136, 152, 168
    int question_row;
    std::string_view right_line;  // green, at result_row
    std::string_view wrong_line;  // red, at result_row; a block failure adds the result
    bool wrong_line_has_result;
    bool extra_line;  // red "The correct answer was " + result, at row 232
    int result_row;
};

constexpr DuelLayout PlayerAttack = {
    // TRANSLATORS: a duel's title: fits 344 px.
    N_("Player Attacks!"),
    true,
    // TRANSLATORS: a duel's instructions: wrapped to 328 px, 3 lines.
    N_("Get this question correct to hit enemy,\nan incorrect answer means you miss!"),
    184,
    // TRANSLATORS: a duel's result: fits 328 px.
    N_("Attack hit!"),
    N_("Attack missed!"),
    false,
    true,
    216,
};

constexpr DuelLayout EnemyAttack = {
    // TRANSLATORS: a duel's title: fits 344 px.
    N_("Enemy Attacks!"),
    false,
    // TRANSLATORS: a duel's instructions: wrapped to 328 px, 4 lines (the question comes under them).
    N_("Get this question correct to block\nthe enemy attack! Failure means\nyou lose a health point!"),
    200,
    // TRANSLATORS: a duel's result: fits 328 px.
    N_("Sucessfully blocked!"),
    // TRANSLATORS: the right answer follows: "Block failed! Correct answer : 56"; fits 300 px.
    N_("Block failed! Correct answer : "),
    true,
    false,
    232,
};

constexpr int TextX = 160;
constexpr int ClickRow = 264;
constexpr int ExtraRow = 232;

// The panel, both fighters and the white instruction lines.
void draw_duel_frame(const DuelLayout& layout, int enemy_kind) {
    draw_challenge_panel(ui::tr(layout.title));
    if (layout.player_on_left) {
        actors::draw_player_picture(160, 88);
        actors::draw_enemy_picture(448, 88, enemy_kind);
    } else {
        actors::draw_enemy_picture(160, 88, enemy_kind);
        actors::draw_player_picture(448, 88);
    }
    // The lines between the fighters and the question: three above the hero's, four above the enemy's.
    draw_panel_lines(TextX, 136, 16, layout.instructions, 328, (layout.question_row - 136) / 16, platform::White);
}

// The question, " = " and the typed answer, composed in `line`, which keeps its room from frame
// to frame so a waiting duel allocates nothing.
void draw_question_line(const DuelLayout& layout, const ArithmeticQuestion& q, const std::string& typed,
                        platform::Colour colour, std::string& line) {
    shown_question(q, line);
    line += " = ";
    line += typed;
    draw_clipped_text(TextX, layout.question_row, line, colour);
}

// Guided play: a box around the answer, and while typing a blinking cursor and the hint.
void draw_answer_box(const DuelLayout& layout, const ArithmeticQuestion& q, const std::string& typed, bool typing,
                     int frame, std::string& shown) {
    shown_question(q, shown);
    const int answer_x = TextX + platform::text_width(shown) + 24;
    const int width = 8 * std::max<int>(int(typed.size()) + 1, 5) + 8;
    const int top = layout.question_row - 3;
    platform::draw_line(answer_x - 4, top, answer_x - 4 + width, top + 21, platform::SkyBlue, platform::LineShape::Box);
    if (!typing) return;
    // On two thirds of the time, like a text cursor.
    if (frame % 48 < 32) {
        const int x = answer_x + 8 * int(typed.size()) + 1;
        platform::draw_line(x, layout.question_row + 1, x + 1, layout.question_row + 14, platform::White,
                            platform::LineShape::FilledBox);
    }
    // TRANSLATORS: guided play's hint under a duel's question: fits 328 px.
    draw_clipped_text(TextX, 248, ui::tr("Type the answer, then press Enter"), platform::White);
}

std::int32_t run_duel(const DuelLayout& layout, const actors::Enemy& enemy, std::int32_t difficulty,
                      bool lose_fast_keys, QuestionPlace place, const ui::Choices& choices) {
    const bool guided = choices.guided;
    const bool marks = choices.marks;
    const ArithmeticQuestion q = ask_duel_question(question_level_for(enemy, difficulty), place);
    std::string typed;
    std::string line, shown;
    platform::EdgeLatch enter;
    ui::NumberPad pad;
    bool finished = false;
    ui::say_lines({ui::tr(layout.title), q.text});
    for (int frame = 0; !finished; ++frame) {
        const platform::MouseState mouse = choices.touch_pad ? platform::get_mouse() : platform::MouseState{};
        platform::lock_screen();
        draw_duel_frame(layout, enemy.kind);
        draw_question_line(layout, q, typed, platform::Amber, line);
        if (guided) draw_answer_box(layout, q, typed, true, frame, shown);
        if (choices.touch_pad) ui::draw_number_pad(mouse);
        platform::unlock_screen();

        apply_answer_key(typed, platform::read_key());
        finished = enter_released(enter);
        // The pad's keys go where typed keys go; its Enter ends the answer as the key does.
        if (choices.touch_pad) {
            const char entry = ui::number_pad_press(pad, mouse);
            if (entry == '\r') finished = true;
            else if (entry != '\0') apply_answer_key(typed, std::string_view(&entry, 1));
        }
        // The enemy's duel takes one key a frame and drops the rest; the hero's keeps them.
        if (lose_fast_keys) platform::empty_key_buffer();
        platform::sleep_ms(10, platform::SleepKind::Hard);
    }
    if (!lose_fast_keys) platform::empty_key_buffer();

    platform::lock_screen();
    draw_duel_frame(layout, enemy.kind);
    draw_clipped_text(TextX, ClickRow, ui::tr("Click to continue!"), platform::Amber);
    platform::unlock_screen();

    const bool right = typed_answer_is_right(typed, q.result);
    tell_answer({place, &q, typed, right});
    const std::string answer = std::to_string(q.result);
    const platform::Colour colour = right ? platform::Green : platform::Red;
    platform::lock_screen();
    draw_question_line(layout, q, typed, colour, line);
    if (guided) draw_answer_box(layout, q, typed, false, 0, shown);
    if (marks) {
        // Past the typed answer, and past guided play's answer box when it is drawn.
        shown_question(q, shown);
        const int answer_x = TextX + platform::text_width(shown) + 24;
        const int box_end = answer_x + 8 * std::max<int>(int(typed.size()) + 1, 5) + 4;
        ui::draw_mark(guided ? box_end + 6 : TextX + platform::text_width(line) + 6, layout.question_row + 2, right,
                      colour);
    }
    if (right) {
        draw_clipped_text(TextX, layout.result_row, ui::tr(layout.right_line), colour);
        ui::say(ui::tr(layout.right_line));
    } else {
        std::string line(ui::tr(layout.wrong_line));
        if (layout.wrong_line_has_result) line += answer;
        draw_clipped_text(TextX, layout.result_row, line, colour);
        // TRANSLATORS: after a missed attack: fits 328 px.
        if (layout.extra_line)
            draw_clipped_text(TextX, ExtraRow, ui::fill(ui::tr("The correct answer was {answer}"), {{"answer", answer}}),
                              colour);
        // Said as the judgement, then the sum with its answer, whichever way the screen puts it.
        const std::string_view wrong = ui::tr(layout.wrong_line);
        const std::string_view judgement = wrong.substr(0, wrong.find('!') + 1);
        // The sum as the voice reads it: the game's own signs, which it knows in every language.
        ui::say_lines({judgement, q.text + " = " + answer});
    }
    platform::unlock_screen();

    ui::wait_for_click();
    return right ? 1 : 0;
}

}  // namespace

std::int32_t player_attack_duel(const actors::Enemy& enemy, std::int32_t difficulty, const ui::Choices& choices) {
    return run_duel(PlayerAttack, enemy, difficulty, false, QuestionPlace::Attack, choices);
}

std::int32_t enemy_attack_duel(const actors::Enemy& enemy, std::int32_t difficulty, const ui::Choices& choices) {
    return run_duel(EnemyAttack, enemy, difficulty, true, QuestionPlace::Block, choices);
}

}  // namespace challenges
