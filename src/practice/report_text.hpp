// The words and numbers the report pages share: HTML-safe text, dates, counts, CSV cells.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace practice {

// Text made safe inside HTML (and its attributes).
std::string escape(std::string_view text);
// A UTC date or time in strftime's format.
std::string date_text(std::int64_t ms, const char* format);
// "2026-01-01 09:30:00" (UTC) appended: date_text's "%Y-%m-%d %H:%M:%S" at a fraction of its cost,
// for the CSV's million rows.
void append_utc_time(std::string& text, std::int64_t ms);
// The same into out (at least 19 bytes); the bytes written.
std::size_t write_utc_time(char* out, std::int64_t ms);
// The whole number appended, with leading zeros to width digits.
void append_number(std::string& text, std::int64_t n, int width = 0);
std::string number(double value, int decimals);
// A count's text with its number put in: form is the catalogue's form for n, such as
// ui::trn("{n} answer", "{n} answers", n).
std::string counted(long n, std::string_view form);
// The page's head, from <!DOCTYPE html> to <meta charset>, its lang the language in force.
std::string page_start();
// The start of every page a report of ours has written, before its language: a later run knows it.
inline constexpr std::string_view PageOpening = "<!DOCTYPE html>\n<html lang=\"";
// True when start begins as page_start() does in one of the shipped languages; rest is what follows.
bool starts_as_our_page(std::string_view start, std::string_view& rest);
// "67%", or "-" of nothing.
std::string percent(int part, int whole);
// A quoted CSV cell; text a spreadsheet would take for a formula (= + - @, a tab, a carriage
// return first) starts with an apostrophe.
void csv_quoted(std::string& csv, std::string_view text);

}  // namespace practice
