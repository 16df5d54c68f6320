// The language the game speaks: every text a person reads is looked up here by its English
// text, in the catalogue of the language in force. English is the game itself: with no
// catalogue, or a text the catalogue lacks, the English text is shown exactly as written.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace ui {

struct Language {
    std::string_view code;      // as in --lang, the settings and the catalogue's file name
    std::string_view own_name;  // shown to the player, in the language itself
};

// English first, then the catalogues shipped in lang/<code>.mo.
inline constexpr Language Languages[] = {
    {"en", "English"},  {"de", "Deutsch"},  {"es", "Español"},     {"fr", "Français"},
    {"pl", "Polski"},   {"pt-BR", "Português (Brasil)"}, {"uk", "Українська"},
};

// The shipped language a tag names ("de", "de_AT.UTF-8", "pt-BR", "pt_BR@euro", "uk-UA"), or "" when
// none does. "pt" alone is Brazilian Portuguese, the one Portuguese shipped.
std::string_view shipped_language(std::string_view tag);
// The language the desktop asks for, as desktop programs read it: LANGUAGE (a list, the first
// shipped one wins), then LC_ALL, LC_MESSAGES and LANG; "en" when none names a shipped language
// ("C" and "POSIX" are English). Each argument is the variable's value, "" when unset.
std::string_view desktop_language(std::string_view language, std::string_view lc_all, std::string_view lc_messages,
                                  std::string_view lang);

// Puts a language in force, reading its catalogue from the game's data. False with a reason
// when its catalogue cannot be used; English is in force then.
bool use_language(std::string_view code, std::string& why);
// The code in force ("en" unless a catalogue was taken).
std::string_view language_in_force();
// Changes every time a language is put in force, for what is laid out once a language.
unsigned language_generation();

// A text in the language in force: the English text itself when there is no translation.
std::string_view tr(std::string_view english);
// The same, for an English text that means two things: the context tells them apart.
std::string_view trc(std::string_view context, std::string_view english);
// A text with a count in it: the form the language's plural rule gives for n.
std::string_view trn(std::string_view singular, std::string_view plural, long long n);

// The text with each {name} replaced by its value; a {name} without a value stays as it is.
// The text is never taken as a format, so a translation can say nothing it was not given.
std::string fill(std::string_view text, std::initializer_list<std::pair<std::string_view, std::string_view>> values);

// For the tests and the browser's page: a catalogue read from bytes instead of the data folder.
bool use_catalogue_bytes(std::string_view code, const std::string& bytes, std::string& why);

}  // namespace ui
