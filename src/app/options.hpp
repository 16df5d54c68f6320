// The command line: one table of options, parsed into one struct, and the help it prints.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// What the command line asked for. Everything left unset means "as the settings and the
// rules say".
struct Options {
    bool help = false;
    bool version = false;
    std::optional<bool> fullscreen;  // --fullscreen / --window; unset: the saved choice
    int scale = 0;                   // --scale N; 0: the largest whole number that fits
    bool no_music = false;
    bool no_sound = false;
    bool guided = false;                     // --guided: guided play for this run, whatever the settings say
    bool read_aloud = false;                 // --read-aloud: a voice reads for this run, whatever the settings say
    bool marks = false;                      // --marks: ticks and crosses beside right and wrong answers
    bool touch_pad = false;                  // --touch-pad: the duels' number pad on the screen
    std::string data_folder;                 // --data DIR; "": found beside the program
    std::string mission;                     // --mission NAME|FILE; "": as chosen last time, or none
    std::string player;                      // --player NAME; "": as chosen last time, or none
    bool report = false;                     // --report: write the player's progress report and quit
    std::string report_out;                  // --out FILE: where the report (or the class report, or the export) goes
    bool class_report = false;               // --class-report [FOLDER...]: one page for a class
    std::vector<std::string> class_folders;  // the folders after it; none: this machine's players
    bool export_history = false;             // --export: the player's answers, to carry elsewhere
    std::string export_format = "history";   // --format history|xapi
    std::string home_page;                   // --home-page URL: the school's, for xAPI accounts
    std::string import_file;                 // --import FILE: a pupil's export, merged into --player
    std::string language;                    // --lang CODE; "": the settings', else the desktop's
    bool practice = false;                   // --practice: the Practice page before the title
};

// One row of the option table. A row with a value_name takes a value ("--scale 2" or
// "--scale=2"); apply stores it, or returns an error text saying what is wrong with it.
struct OptionRow {
    std::string_view name;        // "--scale"
    std::string_view value_name;  // "N"; empty for a switch
    std::string_view help;        // one line for --help
    std::string (*apply)(Options& options, std::string_view value);
};

// Every option the game knows, in the order --help lists them.
std::span<const OptionRow> option_table();

struct ParsedOptions {
    Options options;
    std::string error;  // "" when the command line is good
};

// Parses the arguments after the program's name. Pure: nothing is printed or changed.
ParsedOptions parse_options(std::span<const std::string_view> arguments);
ParsedOptions parse_options(int argc, const char* const* argv);

// The --help text (every row of the table) and the --version line.
std::string help_text(std::string_view program);
std::string version_text();

// The exit status of a bad command line.
inline constexpr int BadOptionStatus = 2;

}  // namespace app
