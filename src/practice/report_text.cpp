// The words and numbers the report pages share.
#include "practice/report_text.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

#include "ui/language.hpp"

namespace practice {

std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string date_text(std::int64_t ms, const char* format) {
    const std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buf[40];
    std::strftime(buf, sizeof buf, format, &utc);
    return buf;
}

std::size_t write_utc_time(char* out, std::int64_t ms) {
    // Days to a civil date (proleptic Gregorian), as in Howard Hinnant's chrono algorithms.
    const std::int64_t seconds = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    std::int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    const std::int64_t of_day = seconds - days * 86400;
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = std::clamp<std::int64_t>(yoe + era * 400 + (month <= 2 ? 1 : 0), 0, 9999);
    const std::int64_t parts[6] = {year, month, day, of_day / 3600, of_day / 60 % 60, of_day % 60};
    constexpr char After[6] = {'-', '-', ' ', ':', ':', '\0'};
    std::size_t n = 0;
    for (int i = 0; i < 6; ++i) {
        const int width = i == 0 ? 4 : 2;
        for (int d = width - 1; d >= 0; --d) {
            std::int64_t v = parts[i];
            for (int k = 0; k < d; ++k) v /= 10;
            out[n++] = static_cast<char>('0' + v % 10);
        }
        if (After[i]) out[n++] = After[i];
    }
    return n;
}

void append_utc_time(std::string& text, std::int64_t ms) {
    char out[24];
    text.append(out, write_utc_time(out, ms));
}

void append_number(std::string& text, std::int64_t n, int width) {
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, n < 0 ? -n : n).ptr;
    if (n < 0) text += '-';
    for (long pad = width - (end - digits); pad > 0; --pad) text += '0';
    text.append(digits, end);
}

std::string number(double value, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

std::string counted(long n, std::string_view form) { return ui::fill(form, {{"n", std::to_string(n)}}); }

std::string page_start() {
    return std::string(PageOpening) + std::string(ui::language_in_force()) + "\">\n<head>\n<meta charset=\"utf-8\">\n";
}

bool starts_as_our_page(std::string_view start, std::string_view& rest) {
    if (!start.starts_with(PageOpening)) return false;
    start.remove_prefix(PageOpening.size());
    for (const ui::Language& language : ui::Languages) {
        const std::string head = std::string(language.code) + "\">\n<head>\n<meta charset=\"utf-8\">\n";
        if (start.starts_with(head)) {
            rest = start.substr(head.size());
            return true;
        }
    }
    return false;
}

std::string percent(int part, int whole) {
    return whole == 0 ? "-" : std::to_string((part * 100 + whole / 2) / whole) + "%";
}

void csv_quoted(std::string& csv, std::string_view text) {
    csv += '"';
    if (!text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos) csv += '\'';
    for (char c : text) {
        if (c == '"') csv += '"';
        csv += c;
    }
    csv += '"';
}

}  // namespace practice
