// The command line: every option, its values, and the mistakes a player can type.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/options.hpp"
#include "support/command_output.hpp"

using namespace app;

namespace {

ParsedOptions parse(std::vector<std::string_view> arguments) { return parse_options(arguments); }

}  // namespace

TEST(Options, NoArgumentsLeaveEverythingToTheSettings) {
    const ParsedOptions parsed = parse({});
    EXPECT_EQ(parsed.error, "");
    EXPECT_FALSE(parsed.options.help);
    EXPECT_FALSE(parsed.options.version);
    EXPECT_FALSE(parsed.options.fullscreen.has_value());
    EXPECT_EQ(parsed.options.scale, 0);
    EXPECT_FALSE(parsed.options.no_music);
    EXPECT_FALSE(parsed.options.no_sound);
    EXPECT_EQ(parsed.options.data_folder, "");
}

TEST(Options, EachOptionSetsItsField) {
    EXPECT_TRUE(parse({"--help"}).options.help);
    EXPECT_TRUE(parse({"-h"}).options.help);
    EXPECT_TRUE(parse({"--version"}).options.version);
    EXPECT_EQ(parse({"--fullscreen"}).options.fullscreen, std::optional<bool>(true));
    EXPECT_EQ(parse({"--window"}).options.fullscreen, std::optional<bool>(false));
    EXPECT_EQ(parse({"--fullscreen", "--window"}).options.fullscreen, std::optional<bool>(false));  // the last wins
    EXPECT_EQ(parse({"--scale", "3"}).options.scale, 3);
    EXPECT_EQ(parse({"--scale=2"}).options.scale, 2);
    EXPECT_TRUE(parse({"--no-music"}).options.no_music);
    EXPECT_TRUE(parse({"--no-sound"}).options.no_sound);
    EXPECT_EQ(parse({"--data", "/srv/kelvora"}).options.data_folder, "/srv/kelvora");
    EXPECT_EQ(parse({"--data=my data"}).options.data_folder, "my data");
    EXPECT_EQ(parse({"--mission", "Tables 4 and 8"}).options.mission, "Tables 4 and 8");
    EXPECT_EQ(parse({"--mission=my/own.toml"}).options.mission, "my/own.toml");
    EXPECT_EQ(parse({"--player", "Sam"}).options.player, "Sam");
    const ParsedOptions report = parse({"--report", "--player=Sam", "--out", "sam.html"});
    EXPECT_EQ(report.error, "");
    EXPECT_TRUE(report.options.report);
    EXPECT_EQ(report.options.report_out, "sam.html");
    // The class report's folders follow it, before or after the other options.
    const ParsedOptions class_report = parse({"--class-report", "Class 4B", "usb/2", "--out", "c.html", "usb/3"});
    EXPECT_EQ(class_report.error, "");
    EXPECT_TRUE(class_report.options.class_report);
    EXPECT_EQ(class_report.options.class_folders, (std::vector<std::string>{"Class 4B", "usb/2", "usb/3"}));
    EXPECT_EQ(class_report.options.report_out, "c.html");
    const ParsedOptions exported =
        parse({"--export", "--player", "Sam", "--format", "xapi", "--home-page", "https://s.example"});
    EXPECT_TRUE(exported.options.export_history);
    EXPECT_EQ(exported.options.export_format, "xapi");
    EXPECT_EQ(exported.options.home_page, "https://s.example");
    EXPECT_EQ(parse({"--import", "sam.history"}).options.import_file, "sam.history");
    EXPECT_TRUE(parse({"--practice"}).options.practice);
    EXPECT_EQ(parse({"--lang", "uk"}).options.language, "uk");
    EXPECT_EQ(parse({"--lang=pt-BR"}).options.language, "pt-BR");
    const ParsedOptions several = parse({"--no-music", "--scale", "1", "--window", "--no-sound"});
    EXPECT_EQ(several.error, "");
    EXPECT_TRUE(several.options.no_music && several.options.no_sound);
    EXPECT_EQ(several.options.scale, 1);
}

TEST(Options, MistakesAreNamed) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::string error;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--bogus=1"}, "unknown option '--bogus'"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--scale"}, "--scale wants N"},
        {{"--scale", "0"}, "--scale wants a whole number from 1 to 8, not '0'"},
        {{"--scale", "9"}, "--scale wants a whole number from 1 to 8, not '9'"},
        {{"--scale", "2x"}, "--scale wants a whole number from 1 to 8, not '2x'"},
        {{"--scale", "-1"}, "--scale wants a whole number from 1 to 8, not '-1'"},
        {{"--scale="}, "--scale wants a whole number from 1 to 8, not ''"},
        {{"--scale", "99999999999999999999"}, "--scale wants a whole number from 1 to 8, not '99999999999999999999'"},
        {{"--data"}, "--data wants DIR"},
        {{"--data="}, "--data wants a folder"},
        {{"--fullscreen=yes"}, "--fullscreen takes no value"},
        {{"--no-music", "--what"}, "unknown option '--what'"},
        {{"--mission"}, "--mission wants NAME|FILE"},
        {{"--mission="}, "--mission wants a mission's name or file"},
        {{"--player="}, "--player wants a name"},
        {{"--report=yes"}, "--report takes no value"},
        {{"stray", "--class-report"}, "unexpected argument 'stray'"},
        {{"--format", "csv"}, "--format wants history or xapi, not 'csv'"},
        {{"--home-page", "school.example"},
         "--home-page wants the address of the school's site (https://...), not 'school.example'"},
        {{"--import="}, "--import wants a pupil's export file"},
    };
    for (const Case& c : cases) {
        const ParsedOptions parsed = parse(c.arguments);
        EXPECT_EQ(parsed.error, c.error) << c.arguments.front();
    }
}

TEST(Options, HelpListsEveryOptionOfTheTable) {
    const std::string help = help_text("kelvora");
    EXPECT_EQ(help.rfind("Usage: kelvora", 0), 0u);
    ASSERT_FALSE(option_table().empty());
    for (const OptionRow& row : option_table()) {
        std::string shown = "  " + std::string(row.name);
        if (!row.value_name.empty()) shown += " " + std::string(row.value_name);
        EXPECT_NE(help.find(shown), std::string::npos) << row.name;
        EXPECT_NE(help.find(std::string(row.help)), std::string::npos) << row.name;
        EXPECT_TRUE(row.name.starts_with("--")) << row.name;
        // Every row parses on its own (with a value when it takes one).
        std::vector<std::string_view> arguments{row.name};
        if (row.value_name == "N") arguments.push_back("1");
        else if (row.value_name == "FORMAT") arguments.push_back("xapi");
        else if (row.value_name == "URL") arguments.push_back("https://school.example");
        else if (!row.value_name.empty()) arguments.push_back("x");
        EXPECT_EQ(parse(arguments).error, "") << row.name;
    }
    EXPECT_NE(help.find("settings.toml"), std::string::npos);
}

// The real program: help and version print and end, a mistake ends with status 2 and a line on
// stderr, before any window is asked for.
TEST(Options, TheProgramAnswersWithoutOpeningAWindow) {
    const std::string program = std::string(KELVORA_PROGRAM_DIR) + "/kelvora";
    struct Case {
        const char* arguments;
        int status;
        const char* shows;
    };
    const Case cases[] = {
        {"--help", 0, "--no-sound"},
        {"--version", 0, "Crisis on Kelvora 0.5"},
        {"--bogus", 2, "kelvora: unknown option '--bogus'"},
        {"--scale 0", 2, "--scale wants a whole number"},
        {"--data /no/such/folder", 2, "there is no folder /no/such/folder"},
    };
    for (const Case& c : cases) {
        const std::string command =
            "env -u DISPLAY -u WAYLAND_DISPLAY " + program + " " + c.arguments + " 2>&1; echo \"status=$?\"";
        const std::string out = support::command_output(command);
        EXPECT_NE(out.find(c.shows), std::string::npos) << c.arguments << ": " << out;
        EXPECT_NE(out.find("status=" + std::to_string(c.status)), std::string::npos) << c.arguments << ": " << out;
    }
}
