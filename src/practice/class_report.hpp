// The class report: every pupil found in the folders a teacher gives (player folders and
// exports, to any depth), each pupil's answers from every place counted once, one row each,
// the facts most pupils miss, and each pupil's own report below.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "practice/history.hpp"
#include "practice/report_figures.hpp"

namespace practice {

// What a folder walk looks at, at most: a folder of a whole school's copies is far below it.
inline constexpr std::size_t MostClassEntries = 200000;
inline constexpr int MostClassDepth = 16;
inline constexpr std::size_t MostPupils = 2000;

// Where a pupil's answers were found: a player's folder (its history.log) or an export file.
struct PupilSource {
    std::string path;
    bool exported = false;
};

struct ClassPupil {
    std::string name;              // as shown
    std::vector<std::string> ids;  // the player's ids; none for a folder of an older game
    std::vector<PupilSource> sources;
    // For two pupils of one name: what tells them apart ("player 3fa2c01b", "from <folder>").
    std::string told_apart;
};

struct ClassFind {
    std::vector<ClassPupil> pupils;    // by name
    std::vector<std::string> skipped;  // one line each: what was passed over, and why
};
// The pupils in the folders (none: every player of this machine), or in export files named
// among them. Links are not followed; a
// player id seen in two places is one pupil; two pupils of one name with different ids, or
// without ids, stay two.
ClassFind find_class(const std::vector<std::string>& folders);

struct PupilFigures {
    ClassPupil pupil;
    ReportFigures figures;
    HistoryScan read;            // its sources' counts, summed
    std::size_t duplicates = 0;  // records found in more than one of its sources, counted once
};

// A fact of the times tables that pupils have not learned yet: missed at least once and known
// less than three quarters (the report's measure), with who.
struct FactToTeach {
    int a = 0, b = 0;  // a <= b
    std::vector<std::string> pupils;
};
inline constexpr std::size_t FactsToTeachShown = 10;

struct ClassFigures {
    std::vector<PupilFigures> pupils;
    std::vector<FactToTeach> teach_next;  // the facts most pupils have still to learn, most first
    std::vector<std::string> skipped;
};

// Reads every pupil's sources once, in pieces; holds no history whole.
PupilFigures pupil_figures(const ClassPupil& pupil, std::int64_t now_ms);
ClassFigures class_figures(const ClassFind& found, std::int64_t now_ms);

inline constexpr std::string_view ClassGenerator =
    "<meta name=\"generator\" content=\"Crisis on Kelvora class report\">";
inline constexpr std::string_view ClassCsvHeader =
    "pupil,told_apart,games,won,answers,right,median_seconds,fluent_facts,slow_facts,learning_facts,last_played,table_"
    "1,table_2,table_3,table_4,table_5,"
    "table_6,table_7,table_8,table_9,table_10,table_11,table_12\r\n";

// How well a times table is known, 0..100, over its facts answered; -1 when none was.
int table_mastery(const ReportFigures& figures, int table);

std::string class_report_html(const ClassFigures& figures, const std::string& csv_name, std::int64_t now_ms);
std::string class_report_csv(const ClassFigures& figures);

}  // namespace practice
