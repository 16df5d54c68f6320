// Number words per language, built from each language's units, tens and hundreds, and the words
// of the four operations.
#include "ui/number_words.hpp"

#include <array>
#include <cstdlib>

namespace ui {
namespace {

// The built-in font's code page 437 glyph for the division sign.
constexpr char DivisionSign = char(246);

using Words = std::array<std::string_view, 20>;
using Tens = std::array<std::string_view, 10>;

// ---- English: "one hundred and five", "two thousand and forty-one" ----
constexpr Words EnglishUnits = {"zero",    "one",     "two",       "three",    "four",     "five",    "six",
                                "seven",   "eight",   "nine",      "ten",      "eleven",   "twelve",  "thirteen",
                                "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
constexpr Tens EnglishTens = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

std::string english_below_hundred(int n) {
    if (n < 20) return std::string(EnglishUnits[n]);
    std::string w(EnglishTens[n / 10]);
    if (n % 10) w += "-" + std::string(EnglishUnits[n % 10]);
    return w;
}

std::string english(int n) {
    if (n < 100) return english_below_hundred(n);
    std::string w;
    if (n >= 1000) w = std::string(EnglishUnits[n / 1000]) + " thousand";
    const int hundreds = n / 100 % 10, rest = n % 100;
    if (hundreds) w += (w.empty() ? "" : " ") + std::string(EnglishUnits[hundreds]) + " hundred";
    if (rest) w += " and " + english_below_hundred(rest);
    return w;
}

// ---- German: one word, units before tens ("siebenundachtzig"), "eins" alone, "ein-" before ----
constexpr Words GermanUnits = {"null",     "eins",     "zwei",     "drei",      "vier",     "fünf",   "sechs",
                               "sieben",   "acht",     "neun",     "zehn",      "elf",      "zwölf",  "dreizehn",
                               "vierzehn", "fünfzehn", "sechzehn", "siebzehn",  "achtzehn", "neunzehn"};
constexpr Tens GermanTens = {"", "", "zwanzig", "dreißig", "vierzig", "fünfzig", "sechzig", "siebzig", "achtzig", "neunzig"};

// The unit as the first part of a longer word: "ein" for 1.
std::string german_prefix(int unit) { return unit == 1 ? "ein" : std::string(GermanUnits[unit]); }

std::string german_below_hundred(int n) {
    if (n < 20) return std::string(GermanUnits[n]);
    if (n % 10 == 0) return std::string(GermanTens[n / 10]);
    return german_prefix(n % 10) + "und" + std::string(GermanTens[n / 10]);
}

std::string german(int n) {
    if (n == 0) return "null";
    std::string w;
    if (n >= 1000) w = german_prefix(n / 1000) + "tausend";
    if (n / 100 % 10) w += german_prefix(n / 100 % 10) + "hundert";
    if (n % 100) w += german_below_hundred(n % 100);
    return w;
}

// ---- French: "soixante-dix", "quatre-vingts", "vingt et un", "deux cents", "mille" ----
constexpr Words FrenchUnits = {"zéro",    "un",     "deux",   "trois",    "quatre",   "cinq",     "six",
                               "sept",    "huit",   "neuf",   "dix",      "onze",     "douze",    "treize",
                               "quatorze", "quinze", "seize", "dix-sept", "dix-huit", "dix-neuf"};
constexpr Tens FrenchTens = {"", "", "vingt", "trente", "quarante", "cinquante", "soixante", "soixante", "quatre-vingt",
                             "quatre-vingt"};

std::string french_below_hundred(int n) {
    if (n < 20) return std::string(FrenchUnits[n]);
    const int ten = n / 10;
    // Seventy and ninety count on from sixty and eighty: 71 is sixty and eleven.
    const int rest = (ten == 7 || ten == 9) ? n % 10 + 10 : n % 10;
    std::string w(FrenchTens[ten]);
    if (rest == 0) return ten == 8 ? w + "s" : w;
    if (rest == 1 && ten != 8) return w + " et un";
    if (rest == 11 && ten == 7) return w + " et onze";
    return w + "-" + std::string(FrenchUnits[rest]);
}

std::string french(int n) {
    if (n < 100) return french_below_hundred(n);
    std::string w;
    if (n >= 1000) w = n / 1000 == 1 ? "mille" : std::string(FrenchUnits[n / 1000]) + " mille";
    const int hundreds = n / 100 % 10, rest = n % 100;
    if (hundreds) {
        if (!w.empty()) w += " ";
        if (hundreds > 1) w += std::string(FrenchUnits[hundreds]) + " ";
        // "deux cents", but "deux cent un"
        w += (hundreds > 1 && rest == 0) ? "cents" : "cent";
    }
    if (rest) w += " " + french_below_hundred(rest);
    return w;
}

// ---- Spanish: "veintiuno", "treinta y uno", "cien", "ciento uno", "quinientos", "mil" ----
constexpr Words SpanishUnits = {"cero",    "uno",     "dos",       "tres",       "cuatro",     "cinco",     "seis",
                                "siete",   "ocho",    "nueve",     "diez",       "once",       "doce",      "trece",
                                "catorce", "quince",  "dieciséis", "diecisiete", "dieciocho",  "diecinueve"};
constexpr Tens SpanishTens = {"", "", "veinte", "treinta", "cuarenta", "cincuenta", "sesenta", "setenta", "ochenta",
                              "noventa"};
constexpr std::array<std::string_view, 10> SpanishHundreds = {
    "", "ciento", "doscientos", "trescientos", "cuatrocientos", "quinientos", "seiscientos", "setecientos",
    "ochocientos", "novecientos"};
constexpr std::array<std::string_view, 10> SpanishTwenties = {
    "veinte", "veintiuno", "veintidós", "veintitrés", "veinticuatro", "veinticinco", "veintiséis", "veintisiete",
    "veintiocho", "veintinueve"};

std::string spanish_below_hundred(int n) {
    if (n < 20) return std::string(SpanishUnits[n]);
    if (n < 30) return std::string(SpanishTwenties[n - 20]);
    std::string w(SpanishTens[n / 10]);
    if (n % 10) w += " y " + std::string(SpanishUnits[n % 10]);
    return w;
}

std::string spanish(int n) {
    if (n < 100) return spanish_below_hundred(n);
    std::string w;
    if (n >= 1000) w = n / 1000 == 1 ? "mil" : std::string(SpanishUnits[n / 1000]) + " mil";
    const int hundreds = n / 100 % 10, rest = n % 100;
    if (hundreds) {
        if (!w.empty()) w += " ";
        w += (hundreds == 1 && rest == 0) ? "cien" : std::string(SpanishHundreds[hundreds]);
    }
    if (rest) w += " " + spanish_below_hundred(rest);
    return w;
}

// ---- Brazilian Portuguese: "vinte e um", "cem", "cento e um", "mil e duzentos" ----
constexpr Words PortugueseUnits = {"zero",     "um",     "dois",      "três",      "quatro",  "cinco",   "seis",
                                   "sete",     "oito",   "nove",      "dez",       "onze",    "doze",    "treze",
                                   "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
constexpr Tens PortugueseTens = {"", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta",
                                 "noventa"};
constexpr std::array<std::string_view, 10> PortugueseHundreds = {
    "", "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos", "seiscentos", "setecentos",
    "oitocentos", "novecentos"};

std::string portuguese_below_thousand(int n) {
    if (n < 20) return std::string(PortugueseUnits[n]);
    if (n == 100) return "cem";
    std::string w;
    if (n >= 100) w = PortugueseHundreds[n / 100];
    const int rest = n % 100;
    if (rest >= 20) {
        w += (w.empty() ? "" : " e ") + std::string(PortugueseTens[rest / 10]);
        if (rest % 10) w += " e " + std::string(PortugueseUnits[rest % 10]);
    } else if (rest > 0) {
        w += " e " + std::string(PortugueseUnits[rest]);
    }
    return w;
}

std::string portuguese(int n) {
    if (n < 1000) return portuguese_below_thousand(n);
    std::string w = n / 1000 == 1 ? "mil" : std::string(PortugueseUnits[n / 1000]) + " mil";
    const int rest = n % 1000;
    // "e" joins the thousands to a last group under a hundred or of round hundreds only.
    if (rest) w += (rest < 100 || rest % 100 == 0 ? " e " : " ") + portuguese_below_thousand(rest);
    return w;
}

// ---- Polish: "dwieście", "tysiąc", "dwa tysiące", "pięć tysięcy" ----
constexpr Words PolishUnits = {"zero",        "jeden",       "dwa",         "trzy",         "cztery",
                               "pięć",        "sześć",       "siedem",      "osiem",        "dziewięć",
                               "dziesięć",    "jedenaście",  "dwanaście",   "trzynaście",   "czternaście",
                               "piętnaście",  "szesnaście",  "siedemnaście", "osiemnaście", "dziewiętnaście"};
constexpr Tens PolishTens = {"", "", "dwadzieścia", "trzydzieści", "czterdzieści", "pięćdziesiąt", "sześćdziesiąt",
                             "siedemdziesiąt", "osiemdziesiąt", "dziewięćdziesiąt"};
constexpr std::array<std::string_view, 10> PolishHundreds = {
    "", "sto", "dwieście", "trzysta", "czterysta", "pięćset", "sześćset", "siedemset", "osiemset", "dziewięćset"};

// ---- Ukrainian: "двісті", "тисяча", "дві тисячі", "п'ять тисяч" ----
constexpr Words UkrainianUnits = {"нуль",        "один",         "два",          "три",          "чотири",
                                  "п'ять",       "шість",        "сім",          "вісім",        "дев'ять",
                                  "десять",      "одинадцять",   "дванадцять",   "тринадцять",   "чотирнадцять",
                                  "п'ятнадцять", "шістнадцять",  "сімнадцять",   "вісімнадцять", "дев'ятнадцять"};
constexpr Tens UkrainianTens = {"", "", "двадцять", "тридцять", "сорок", "п'ятдесят", "шістдесят", "сімдесят",
                                "вісімдесят", "дев'яносто"};
constexpr std::array<std::string_view, 10> UkrainianHundreds = {
    "", "сто", "двісті", "триста", "чотириста", "п'ятсот", "шістсот", "сімсот", "вісімсот", "дев'ятсот"};

// The Slavic way: hundreds, tens and units as separate words, and the thousand's form chosen by
// its count (1, 2 to 4, 5 to 9).
struct SlavicWords {
    const Words& units;
    const Tens& tens;
    const std::array<std::string_view, 10>& hundreds;
    std::array<std::string_view, 3> thousand;  // alone, after 2..4, after 5..9
    std::string_view two_thousands;            // the 2 before a thousand (feminine in Ukrainian)
};

constexpr SlavicWords Polish = {PolishUnits, PolishTens, PolishHundreds, {"tysiąc", "tysiące", "tysięcy"}, "dwa"};
constexpr SlavicWords Ukrainian = {UkrainianUnits, UkrainianTens, UkrainianHundreds, {"тисяча", "тисячі", "тисяч"}, "дві"};

std::string slavic(const SlavicWords& s, int n) {
    if (n == 0) return std::string(s.units[0]);
    std::string w;
    auto add = [&w](std::string_view part) {
        if (!w.empty()) w += " ";
        w += part;
    };
    const int thousands = n / 1000;
    if (thousands == 1) add(s.thousand[0]);
    if (thousands >= 2) {
        add(thousands == 2 ? s.two_thousands : s.units[thousands]);
        add(s.thousand[thousands <= 4 ? 1 : 2]);
    }
    if (n / 100 % 10) add(s.hundreds[n / 100 % 10]);
    const int rest = n % 100;
    if (rest >= 20) {
        add(s.tens[rest / 10]);
        if (rest % 10) add(s.units[rest % 10]);
    } else if (rest > 0) {
        add(s.units[rest]);
    }
    return w;
}

std::string polish(int n) { return slavic(Polish, n); }
std::string ukrainian(int n) { return slavic(Ukrainian, n); }

struct Language {
    std::string_view code;
    std::string (*words)(int);  // 0..9999
    std::string_view negative;  // before a number below zero
    std::array<std::string_view, 4> operations;  // plus, minus, times, divided by
    std::string_view equals;
};

constexpr Language Languages[] = {
    {"en", english, "minus", {"plus", "minus", "times", "divided by"}, "equals"},
    {"de", german, "minus", {"plus", "minus", "mal", "geteilt durch"}, "gleich"},
    {"fr", french, "moins", {"plus", "moins", "fois", "divisé par"}, "égale"},
    {"es", spanish, "menos", {"más", "menos", "por", "dividido entre"}, "es igual a"},
    {"pt-BR", portuguese, "menos", {"mais", "menos", "vezes", "dividido por"}, "é igual a"},
    {"pl", polish, "minus", {"plus", "minus", "razy", "podzielić przez"}, "równa się"},
    {"uk", ukrainian, "мінус", {"плюс", "мінус", "помножити на", "поділити на"}, "дорівнює"},
};

const Language* find_language(std::string_view code) {
    for (const Language& l : Languages)
        if (l.code == code) return &l;
    return nullptr;
}

const Language& language_or_english(std::string_view code) {
    const Language* l = find_language(code);
    return l ? *l : Languages[0];
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// A number that is part of a name or a fraction ("F1", "1/2") is left to the voice as written.
bool glued(char c) { return is_letter(c) || c == '/' || c == '_'; }

// The operation a sign between two numbers stands for, if it is one.
bool sign_operation(char sign, Operation& operation) {
    switch (sign) {
        case '+': operation = Operation::Plus; return true;
        case '-': operation = Operation::Minus; return true;
        case 'x': operation = Operation::Times; return true;
        case DivisionSign: operation = Operation::DividedBy; return true;
        default: return false;
    }
}

}  // namespace

bool has_number_words(std::string_view language) { return find_language(language) != nullptr; }

std::string number_words(int number, std::string_view language) {
    if (number < -9999 || number > 9999) return std::to_string(number);
    const Language& l = language_or_english(language);
    if (number < 0) return std::string(l.negative) + " " + l.words(-number);
    return l.words(number);
}

std::string_view operation_word(Operation operation, std::string_view language) {
    return language_or_english(language).operations[std::size_t(operation)];
}

std::string spoken_words(std::string_view text, std::string_view language) {
    const Language& l = language_or_english(language);
    std::string out;
    bool after_number = false;  // the last thing written was a number (spaces aside)
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (is_digit(c)) {
            std::size_t end = i;
            while (end < text.size() && is_digit(text[end])) ++end;
            const std::string_view digits = text.substr(i, end - i);
            const bool as_written =
                digits.size() > 4 || (i > 0 && glued(text[i - 1])) || (end < text.size() && glued(text[end]));
            out += as_written ? std::string(digits) : number_words(std::atoi(std::string(digits).c_str()), language);
            after_number = true;
            i = end;
            continue;
        }
        // " x " between two numbers is a sum's sign; so is "=" after a number.
        Operation operation{};
        const bool spaced = i + 2 < text.size() && text[i + 1] == ' ' && i > 0 && text[i - 1] == ' ';
        if (after_number && spaced && is_digit(text[i + 2]) && sign_operation(c, operation)) {
            out += operation_word(operation, language);
            ++i;
            continue;
        }
        if (after_number && c == '=' && i > 0 && text[i - 1] == ' ') {
            out += l.equals;
            ++i;
            continue;
        }
        if (c == '-' && i + 1 < text.size() && is_digit(text[i + 1]) && (i == 0 || text[i - 1] == ' ')) {
            out += l.negative;
            out += ' ';
            ++i;
            continue;
        }
        if (c != ' ') after_number = false;
        out += c == DivisionSign ? std::string(l.operations[3]) : std::string(1, c);
        ++i;
    }
    return out;
}

}  // namespace ui
