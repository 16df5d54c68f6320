// Numbers and dates as the language in force writes them: a table of the shipped languages, so
// that a page in German reads 2,5 s and 31.12.2026. English is written as the report always has.
#pragma once

#include <cstdint>
#include <string>

namespace ui {

// The value with that many decimals, with the language's decimal sign ("2.5", "2,5").
std::string decimal(double value, int decimals);
// A UTC day in full: "05 January 2026", "5. Januar 2026", "5 de enero de 2026".
std::string long_date(std::int64_t ms);
// A UTC day in short: "05 Jan 2026", "05.01.2026", "05/01/2026".
std::string short_date(std::int64_t ms);
// A UTC day without its year, for a plot's axis: "05 Jan", "05.01.", "05/01".
std::string day_and_month(std::int64_t ms);

}  // namespace ui
