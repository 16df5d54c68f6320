// Missions: a teacher's small TOML file that sets the rules of the questions, read and checked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "challenges/question_rules.hpp"

namespace practice {

struct Mission {
    std::string name;         // shown to the child; the file's name when the file gives none
    std::string description;  // one line
    std::string file;         // where it was read from ("" for the standard rules)
    challenges::QuestionRules rules;
    bool guided = false;  // the mission's games are played in guided play
    // The duels draw first the facts due for review for this player (practice/fact_states.hpp).
    bool review = false;
    // The name and description in other languages (name_de = "...", description_pt-BR = "...").
    struct Words {
        std::string_view code;  // one of ui::Languages' codes, never "en"
        std::string name, description;
    };
    std::vector<Words> translations;
};

// A refusal: the file, the line (1 for the first; 0 when no line is to blame) and what is wrong.
struct MissionError {
    std::string file;
    int line = 0;
    std::string what;
    // "file:line: what", as the game shows it and writes it to stderr.
    std::string message() const;
};

struct MissionRead {
    bool ok = false;
    Mission mission;
    MissionError error;
};

// The largest mission file read; a longer one is refused.
inline constexpr std::size_t MissionFileLimit = 64 * 1024;
// The longest name and description shown.
inline constexpr std::size_t MissionNameLimit = 32;
inline constexpr std::size_t MissionDescriptionLimit = 72;

// The name and description shown in the language in force: the mission's own words in that
// language, else the catalogue's for a mission that comes with the game, else as written.
std::string_view shown_name(const Mission& mission);
std::string_view shown_description(const Mission& mission);

// Reads a mission from its text; file names it in messages and supplies the default name.
MissionRead parse_mission(std::string_view text, std::string_view file);
// Reads a mission file: a regular file of at most MissionFileLimit bytes.
MissionRead read_mission_file(const std::string& path);

// The folders searched for missions, in order: the game's own, then the player's
// ($XDG_DATA_HOME/kelvora/missions/, or ~/.local/share/kelvora/missions/).
std::vector<std::string> mission_folders();

// The most mission files read from one folder: a class's missions are a few dozen, and a folder
// of thousands (copied there by mistake, or made to slow the game) must not stall the page.
inline constexpr std::size_t MostMissionFiles = 100;

struct MissionList {
    std::vector<Mission> missions;     // sorted by name; a later folder's mission of the same name wins
    std::vector<MissionError> errors;  // the files refused
    // Files past the first MostMissionFiles by name in a folder, not read: a line each.
    std::vector<std::string> not_read;
};
// The *.toml files in the folders, the first MostMissionFiles by name in each.
MissionList find_missions(const std::vector<std::string>& folders);

// A mission by file path (anything with a '/' or ending ".toml") or by name (matched without
// regard to case against the missions found in the folders).
MissionRead find_mission(std::string_view name_or_file, const std::vector<std::string>& folders);

}  // namespace practice
