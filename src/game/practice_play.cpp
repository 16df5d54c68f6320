// The Practice page's rows, the mission and player chosen, and the session around a game.
#include "game/practice_play.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "challenges/question_source.hpp"
#include "game/choices.hpp"
#include "game/game_state.hpp"
#include "game/guided_play.hpp"
#include "platform/colours.hpp"
#include "practice/history.hpp"
#include "practice/mission.hpp"
#include "practice/player.hpp"
#include "practice/session.hpp"
#include "ui/choice_page.hpp"
#include "ui/guided.hpp"
#include "ui/how_to_play.hpp"
#include "ui/language.hpp"
#include "ui/widgets.hpp"

namespace game {
namespace {

struct PracticeChoice {
    std::optional<practice::Mission> mission;
    std::optional<practice::Player> player;
    std::string refusal;  // the last mission or player refused, shown on the title and the page
    practice::Session session;
    practice::HistoryWriter history;
    bool in_game = false;
};

PracticeChoice& choice() {
    static PracticeChoice c;
    return c;
}

void say(const std::string& message);

// A language's own name ("Deutsch", "Українська").
std::string_view language_name(std::string_view code) {
    for (const ui::Language& l : ui::Languages)
        if (l.code == code) return l.own_name;
    return code;
}

// The next language of the list after the one in force, round to English again.
void choose_next_language() {
    const auto& all = ui::Languages;
    const std::size_t count = std::size(all);
    std::size_t at = 0;
    while (at < count && all[at].code != own_choices().language) ++at;
    for (std::size_t step = 1; step <= count; ++step) {
        std::string why;
        if (choose_language(all[(at + step) % count].code, why)) return;
        say(why);
    }
}

void say(const std::string& message) { std::fprintf(stderr, "kelvora: %s\n", message.c_str()); }

void (*keeper)(const PracticeMemory&) = nullptr;

// The mission (by file) and the player chosen are the next game's first choice too.
void remember_choices() {
    const PracticeChoice& c = choice();
    if (keeper) keeper({c.mission ? c.mission->file : "", c.player ? c.player->name : ""});
}

bool choose_player(const std::string& name) {
    PracticeChoice& c = choice();
    practice::Player player;
    std::string why;
    if (!practice::open_player(name, practice::players_folder(), player, why)) {
        c.refusal = why;
        say(why);
        return false;
    }
    c.player = player;
    c.refusal.clear();
    remember_choices();
    return true;
}

void choose_mission(const practice::MissionRead& read) {
    PracticeChoice& c = choice();
    if (read.ok) {
        c.mission = read.mission;
        c.refusal.clear();
        remember_choices();
        return;
    }
    // A mission with mistakes is refused; the game goes on with the standard rules.
    c.mission.reset();
    c.refusal = "Mission refused: " + read.error.message();
    say(c.refusal);
}

// The page of players: each one, a new player, or none.
bool open_player_page() {
    PracticeChoice& c = choice();
    const std::vector<practice::Player> players = practice::list_players(practice::players_folder());
    ui::ChoicePage page;
    // TRANSLATORS: the player page's texts: each fits 560 px.
    page.title = ui::tr("Who is playing?");
    page.heading = ui::tr("Each player's answers are kept for their progress report.");
    for (const practice::Player& p : players) {
        page.rows.push_back({p.name, ui::fill(ui::tr("Play as {name}."), {{"name", p.name}}),
                             c.player && c.player->folder == p.folder});
        if (page.rows.back().marked) page.selection = static_cast<int>(page.rows.size()) - 1;
    }
    const int new_row = static_cast<int>(page.rows.size());
    page.rows.push_back({std::string(ui::tr("New player...")), std::string(ui::tr("Type the new player's name.")), false});
    page.rows.push_back({std::string(ui::tr("No player")), std::string(ui::tr("Play without keeping answers.")), !c.player});
    for (;;) {
        const int row = ui::run_choice_page(page);
        if (row == ui::ChoiceClose) return false;
        if (row == ui::ChoiceBack) return true;
        if (row < new_row) return choose_player(players[row].name) || true;
        if (row == new_row) {
            std::string name;
            if (!ui::ask_for_name(ui::tr("Type your name and press Enter:"), name, practice::PlayerNameLimit,
                                  choices().touch_pad))
                continue;
            if (!choose_player(name)) {
                page.notes = {c.refusal};
                continue;
            }
            return true;
        }
        c.player.reset();
        remember_choices();
        return true;
    }
}

bool window_closed = false;

}  // namespace

void set_practice_keeper(void (*keep)(const PracticeMemory&)) { keeper = keep; }

void choose_practice(const std::string& mission, const std::string& player, const PracticeMemory& last) {
    const std::string& player_name = player.empty() ? last.player : player;
    const std::string& mission_name = mission.empty() ? last.mission : mission;
    if (!player_name.empty()) choose_player(player_name);
    if (mission_name.empty()) return;
    const practice::MissionRead read = practice::find_mission(mission_name, practice::mission_folders());
    // A mission remembered from last time whose file has gone is quietly forgotten.
    if (mission.empty() && !read.ok && read.error.line == 0) return;
    choose_mission(read);
}

std::string practice_title_line() {
    const PracticeChoice& c = choice();
    if (!c.refusal.empty()) return c.refusal;
    std::string line;
    // TRANSLATORS: the title's line over the menu: fits 636 px together.
    if (c.mission) line = ui::fill(ui::tr("Mission: {name}"), {{"name", practice::shown_name(*c.mission)}});
    if (c.player) line += (line.empty() ? "" : "   ") + ui::fill(ui::tr("Player: {name}"), {{"name", c.player->name}});
    return line;
}

platform::Colour practice_title_colour() { return choice().refusal.empty() ? platform::Amber : platform::Red; }

std::vector<PracticeRow> practice_rows() { return practice_rows(practice::find_missions(practice::mission_folders())); }

std::vector<PracticeRow> practice_rows(const practice::MissionList& list) {
    PracticeChoice& c = choice();
    std::vector<PracticeRow> rows;
    // TRANSLATORS: the Practice page's rows fit 560 px; the line under the rows (what a row does)
    // is wrapped to 560 px, 2 lines.
    rows.push_back({c.player ? ui::fill(ui::tr("Player: {name}"), {{"name", c.player->name}})
                             : std::string(ui::tr("Player: nobody yet - choose or add one")),
                    std::string(ui::tr("Choose who is playing, so their answers are kept.")), false, [] {
                        if (!open_player_page()) window_closed = true;
                        return window_closed;
                    }});
    rows.push_back({std::string(own_choices().guided ? ui::tr("Guided play: on") : ui::tr("Guided play: off")),
                    std::string(ui::tr("Numbers, hints and How to play for young players (G on the title too).")),
                    false, [] {
                        choose_guided_play(!own_choices().guided);
                        return false;  // the page again, with the row's new word
                    }});
    rows.push_back(
        {std::string(ui::tr("Standard game")),
         std::string(ui::tr("The sums of the standard game, at the level chosen on the title menu.")), !c.mission, [] {
             PracticeChoice& c = choice();
             c.mission.reset();
             c.refusal.clear();
             remember_choices();
             return true;
         }});
    for (const practice::Mission& m : list.missions) {
        const bool marked = c.mission && c.mission->name == m.name;
        rows.push_back({ui::fill(ui::tr("Mission: {name}"), {{"name", practice::shown_name(m)}}),
                        std::string(practice::shown_description(m)),
                        marked, [m] {
                            choose_mission({true, m, {}});
                            return true;
                        }});
    }
    // The language in its own name; picking the row takes the next one.
    rows.push_back({ui::fill(ui::tr("Language: {language}"), {{"language", language_name(own_choices().language)}}),
                    std::string(ui::tr("The language of the game. Enter or click for the next one.")), false, [] {
                        choose_next_language();
                        return false;
                    }});
    rows.push_back({std::string(own_choices().read_aloud ? ui::tr("Read aloud: on") : ui::tr("Read aloud: off")),
                    std::string(ui::tr("A voice reads the sums, answers, messages and pages (F2 says the last again).")),
                    false, [] {
                        choose_read_aloud(!own_choices().read_aloud);
                        return false;
                    }});
    rows.push_back({std::string(own_choices().marks ? ui::tr("Ticks and crosses: on") : ui::tr("Ticks and crosses: off")),
                    std::string(ui::tr("A tick beside each right answer and a cross beside each wrong one, not colour alone.")),
                    false, [] {
                        choose_marks(!own_choices().marks);
                        return false;
                    }});
    rows.push_back({std::string(own_choices().touch_pad ? ui::tr("Pads on the screen: on") : ui::tr("Pads on the screen: off")),
                    std::string(ui::tr("Keys on the screen for answers and names: play with a mouse or a finger alone.")),
                    false, [] {
                        choose_touch_pad(!own_choices().touch_pad);
                        return false;
                    }});
    rows.push_back({std::string(ui::tr("How to play")),
                    std::string(ui::tr("The turn, the six actions, duels, terminals, beacons and the teleporter (F1).")),
                    false, [] {
                        ui::show_how_to_play();
                        return false;
                    }});
    rows.push_back({std::string(ui::tr("Back to the title")), "", false, [] { return true; }});
    return rows;
}

bool open_practice_page() {
    window_closed = false;
    int selection = 0;
    // The folders are read once a visit: a choice that keeps the page open shows the same list.
    const practice::MissionList list = practice::find_missions(practice::mission_folders());
    for (;;) {
        std::vector<PracticeRow> rows = practice_rows(list);
        ui::ChoicePage page;
        // TRANSLATORS: the Practice page's title fits 600 px; its heading is wrapped to 560 px, 2 lines.
        page.title = ui::tr("Practice");
        page.heading = ui::tr("Choose a mission to practise, and who is playing.");
        for (const PracticeRow& row : rows) page.rows.push_back({row.label, row.detail, row.marked});
        for (const practice::MissionError& e : list.errors) page.notes.push_back(ui::fill(ui::tr("Refused: {reason}"), {{"reason", e.message()}}));
        for (const std::string& line : list.not_read) page.notes.push_back(line);
        if (!choice().refusal.empty()) page.notes.insert(page.notes.begin(), choice().refusal);
        page.selection = selection;
        const int row = ui::run_choice_page(page);
        if (row == ui::ChoiceClose) return false;
        if (row == ui::ChoiceBack) return true;
        selection = row;
        const bool leave = rows[row].choose();
        if (window_closed) return false;
        // The player row comes back to the page; the others go to the title.
        if (leave && row != 0) return true;
    }
}

int begin_practice_game(int chosen_difficulty) {
    PracticeChoice& c = choice();
    c.in_game = false;
    // A mission may ask for guided play; after its game the player's own choice is back. Set
    // before every game, so that no game, however the last one ended, inherits it.
    lend_mission_guided_play(c.mission && c.mission->guided);
    if (!c.mission && !c.player) return chosen_difficulty;
    int difficulty = chosen_difficulty;
    if (c.mission && c.mission->rules.difficulty >= 0) difficulty = c.mission->rules.difficulty;
    practice::HistoryWriter* history = nullptr;
    if (c.player) {
        if (!c.history.is_open() || c.history.path() != c.player->folder + practice::HistoryFileName) {
            c.history.open(c.player->folder + practice::HistoryFileName);
            if (!c.history.note().empty()) say(c.history.note());
        }
        if (c.history.is_open()) history = &c.history;
    }
    if (c.mission && c.mission->review) {
        // What is due is worked out from the player's whole history once, before the game.
        using namespace std::chrono;
        const std::int64_t now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        const practice::FactBook book =
            c.player ? practice::read_fact_book(c.player->folder + practice::HistoryFileName, now)
                     : practice::FactBook{};
        c.session.start_review(*c.mission, history, difficulty, book, now);
    } else {
        c.session.start(c.mission ? &*c.mission : nullptr, history, difficulty);
    }
    challenges::set_question_source(&c.session);
    c.in_game = true;
    return difficulty;
}

void end_practice_game(int game_outcome, bool show_summary) {
    PracticeChoice& c = choice();
    if (!c.in_game) return;
    c.in_game = false;
    challenges::set_question_source(nullptr);
    end_mission_choices();
    const practice::GameResult result = game_outcome == outcome::Won    ? practice::GameResult::Won
                                        : game_outcome == outcome::Lost ? practice::GameResult::Lost
                                                                        : practice::GameResult::Quit;
    c.session.finish(result);
    if (!show_summary || !c.mission) return;
    const practice::SessionTally& t = c.session.tally();
    // TRANSLATORS: the summary after a mission game: each line fits 560 px.
    const std::string_view name = practice::shown_name(*c.mission);
    // Underlined letter for letter, not byte for byte.
    const auto letters = std::count_if(name.begin(), name.end(), [](char b) { return (b & 0xC0) != 0x80; });
    std::vector<std::string> lines = {std::string(name), std::string(std::size_t(letters), '=')};
    if (c.player) lines.push_back(ui::fill(ui::tr("Good practice, {name}!"), {{"name", c.player->name}}));
    lines.push_back("");
    lines.push_back(ui::fill(ui::tr("Sums asked: {count}"), {{"count", std::to_string(t.asked)}}));
    lines.push_back(ui::fill(ui::tr("Right: {count}"), {{"count", std::to_string(t.right)}}));
    lines.push_back(ui::fill(ui::tr("Missed: {count}"), {{"count", std::to_string(t.missed)}}));
    if (t.missed_listed > 0) {
        lines.push_back("");
        lines.push_back(std::string(ui::tr("The missed sums, with their answers:")));
        for (int i = 0; i < t.missed_listed; ++i) lines.push_back("   " + practice::sum_text(t.missed_sums[i]));
    }
    if (!c.history.note().empty() && c.player) lines.push_back("!" + c.history.note());
    ui::show_report_page(ui::tr("Mission report"), lines);
}

void stop_practice_game() {
    PracticeChoice& c = choice();
    if (!c.in_game) return;
    c.in_game = false;
    challenges::set_question_source(nullptr);
    end_mission_choices();
    c.session.finish(practice::GameResult::Quit, true);
}

void reset_practice() {
    PracticeChoice& c = choice();
    if (c.in_game) challenges::set_question_source(nullptr);
    c.mission.reset();
    c.player.reset();
    c.refusal.clear();
    c.history.close();
    c.in_game = false;
}

}  // namespace game
