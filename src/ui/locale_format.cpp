// The table of each language's numbers and dates, and the writers that read it.
#include "ui/locale_format.hpp"

#include <cstdio>
#include <ctime>
#include <string_view>

#include "ui/language.hpp"

namespace ui {
namespace {

// How one language writes a day. The numeric forms are the ones its schools and offices use;
// the full form names the month, in the case the language's dates take (Polish and Ukrainian
// months are written in the genitive: "5 stycznia").
struct DateForm {
    std::string_view code;
    char decimal_sign;
    std::string_view numeric;  // day, month, year: "{d}.{m}.{y}", zero-padded day and month
    std::string_view day_month;
    std::string_view full;  // {d} the day unpadded, {month} its name, {y} the year
    std::string_view months[12];
    std::string_view first_day;  // French writes the first of a month "1er"; "" elsewhere
};

constexpr DateForm Forms[] = {
    {"de",
     ',',
     "{d}.{m}.{y}",
     "{d}.{m}.",
     "{day}. {month} {y}",
     {"Januar", "Februar", "M\xc3\xa4rz", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November",
      "Dezember"},
     ""},
    {"es",
     ',',
     "{d}/{m}/{y}",
     "{d}/{m}",
     "{day} de {month} de {y}",
     {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre", "octubre", "noviembre",
      "diciembre"},
     ""},
    {"fr",
     ',',
     "{d}/{m}/{y}",
     "{d}/{m}",
     "{day} {month} {y}",
     {"janvier", "f\xc3\xa9vrier", "mars", "avril", "mai", "juin", "juillet", "ao\xc3\xbbt", "septembre", "octobre",
      "novembre",
      "d\xc3\xa9"
      "cembre"},
     "1er"},
    {"pl",
     ',',
     "{d}.{m}.{y}",
     "{d}.{m}",
     "{day} {month} {y}",
     {"stycznia", "lutego", "marca", "kwietnia", "maja", "czerwca", "lipca", "sierpnia", "wrze\xc5\x9bnia",
      "pa\xc5\xba"
      "dziernika",
      "listopada", "grudnia"},
     ""},
    {"pt-BR",
     ',',
     "{d}/{m}/{y}",
     "{d}/{m}",
     "{day} de {month} de {y}",
     {"janeiro", "fevereiro", "mar\xc3\xa7o", "abril", "maio", "junho", "julho", "agosto", "setembro", "outubro",
      "novembro", "dezembro"},
     ""},
    {"uk",
     ',',
     "{d}.{m}.{y}",
     "{d}.{m}",
     "{day} {month} {y} \xd1\x80.",
     {"\xd1\x81\xd1\x96\xd1\x87\xd0\xbd\xd1\x8f", "\xd0\xbb\xd1\x8e\xd1\x82\xd0\xbe\xd0\xb3\xd0\xbe",
      "\xd0\xb1\xd0\xb5\xd1\x80\xd0\xb5\xd0\xb7\xd0\xbd\xd1\x8f", "\xd0\xba\xd0\xb2\xd1\x96\xd1\x82\xd0\xbd\xd1\x8f",
      "\xd1\x82\xd1\x80\xd0\xb0\xd0\xb2\xd0\xbd\xd1\x8f", "\xd1\x87\xd0\xb5\xd1\x80\xd0\xb2\xd0\xbd\xd1\x8f",
      "\xd0\xbb\xd0\xb8\xd0\xbf\xd0\xbd\xd1\x8f", "\xd1\x81\xd0\xb5\xd1\x80\xd0\xbf\xd0\xbd\xd1\x8f",
      "\xd0\xb2\xd0\xb5\xd1\x80\xd0\xb5\xd1\x81\xd0\xbd\xd1\x8f", "\xd0\xb6\xd0\xbe\xd0\xb2\xd1\x82\xd0\xbd\xd1\x8f",
      "\xd0\xbb\xd0\xb8\xd1\x81\xd1\x82\xd0\xbe\xd0\xbf\xd0\xb0\xd0\xb4\xd0\xb0",
      "\xd0\xb3\xd1\x80\xd1\x83\xd0\xb4\xd0\xbd\xd1\x8f"},
     ""},
};

// The form of the language in force; none for English, which keeps strftime's forms.
const DateForm* form_in_force() {
    const std::string_view code = language_in_force();
    for (const DateForm& f : Forms)
        if (f.code == code) return &f;
    return nullptr;
}

std::tm utc_of(std::int64_t ms) {
    const std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&t, &utc);
    return utc;
}

std::string english(std::int64_t ms, const char* format) {
    const std::tm utc = utc_of(ms);
    char buf[40];
    std::strftime(buf, sizeof buf, format, &utc);
    return buf;
}

std::string two_digits(int n) { return {char('0' + n / 10 % 10), char('0' + n % 10)}; }

std::string numeric(std::string_view form, std::int64_t ms) {
    const std::tm utc = utc_of(ms);
    return fill(
        form,
        {{"d", two_digits(utc.tm_mday)}, {"m", two_digits(utc.tm_mon + 1)}, {"y", std::to_string(utc.tm_year + 1900)}});
}

}  // namespace

std::string decimal(double value, int decimals) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string text = buf;
    if (const DateForm* f = form_in_force()) {
        for (char& c : text)
            if (c == '.') c = f->decimal_sign;
    }
    return text;
}

std::string long_date(std::int64_t ms) {
    const DateForm* f = form_in_force();
    if (!f) return english(ms, "%d %B %Y");
    const std::tm utc = utc_of(ms);
    const std::string day =
        utc.tm_mday == 1 && !f->first_day.empty() ? std::string(f->first_day) : std::to_string(utc.tm_mday);
    return fill(f->full, {{"day", day}, {"month", f->months[utc.tm_mon]}, {"y", std::to_string(utc.tm_year + 1900)}});
}

std::string short_date(std::int64_t ms) {
    const DateForm* f = form_in_force();
    return f ? numeric(f->numeric, ms) : english(ms, "%d %b %Y");
}

std::string day_and_month(std::int64_t ms) {
    const DateForm* f = form_in_force();
    return f ? numeric(f->day_month, ms) : english(ms, "%d %b");
}

}  // namespace ui
