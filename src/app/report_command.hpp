// kelvora --report: a player's progress page and its CSV, written where asked, never over a
// file that is not an earlier report of ours, never among the pupils' own files.
#pragma once

#include <string>

namespace app {

// The player by name (the only player when name is ""), the page to out (default
// kelvora-report-<player>.html in the current folder) and the CSV beside it. Both files are
// written or neither; each refusal is said on stderr with its reason. The exit status.
int run_report(const std::string& name, const std::string& out);

// "" when a report may be written at page (and its CSV at csv), else why not: a link, a folder,
// a pipe or a device there, no such folder, a file there that is not a report of ours, or a
// place inside the players' folder.
std::string report_refusal(const std::string& page, const std::string& csv);

}  // namespace app
