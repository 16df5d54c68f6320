// kelvora --class-report: one page for a teacher's whole class, and a CSV of its table.
#pragma once

#include <string>
#include <vector>

namespace app {

// Every pupil in the folders (none: every player of this machine), the page to out (default
// kelvora-class-report.html in the current folder) and the CSV beside it, both or neither,
// never into a folder it reads from. The exit status.
int run_class_report(const std::vector<std::string>& folders, const std::string& out);

}  // namespace app
