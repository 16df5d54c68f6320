// Numbers and sums in the words of every shipped language, as a reader of that language writes
// them: the teens, the tens joined to their units, the hundreds and thousands with their forms.
#include "ui/number_words.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

struct Case {
    std::string_view language;
    int number;
    std::string_view words;
};

// language, number, words
constexpr Case Numbers[] = {
    {"en", 0, "zero"},
    {"en", 7, "seven"},
    {"en", 13, "thirteen"},
    {"en", 21, "twenty-one"},
    {"en", 56, "fifty-six"},
    {"en", 87, "eighty-seven"},
    {"en", 100, "one hundred"},
    {"en", 105, "one hundred and five"},
    {"en", 144, "one hundred and forty-four"},
    {"en", 1000, "one thousand"},
    {"en", 1005, "one thousand and five"},
    {"en", 2345, "two thousand three hundred and forty-five"},
    {"en", 9999, "nine thousand nine hundred and ninety-nine"},
    {"en", -7, "minus seven"},

    {"de", 0, "null"},
    {"de", 1, "eins"},
    {"de", 11, "elf"},
    {"de", 16, "sechzehn"},
    {"de", 17, "siebzehn"},
    {"de", 21, "einundzwanzig"},
    {"de", 30, "dreißig"},
    {"de", 56, "sechsundfünfzig"},
    {"de", 87, "siebenundachtzig"},
    {"de", 100, "einhundert"},
    {"de", 101, "einhunderteins"},
    {"de", 144, "einhundertvierundvierzig"},
    {"de", 1000, "eintausend"},
    {"de", 2021, "zweitausendeinundzwanzig"},
    {"de", 9999, "neuntausendneunhundertneunundneunzig"},
    {"de", -12, "minus zwölf"},

    {"fr", 0, "zéro"},
    {"fr", 17, "dix-sept"},
    {"fr", 21, "vingt et un"},
    {"fr", 22, "vingt-deux"},
    {"fr", 61, "soixante et un"},
    {"fr", 70, "soixante-dix"},
    {"fr", 71, "soixante et onze"},
    {"fr", 77, "soixante-dix-sept"},
    {"fr", 80, "quatre-vingts"},
    {"fr", 81, "quatre-vingt-un"},
    {"fr", 90, "quatre-vingt-dix"},
    {"fr", 91, "quatre-vingt-onze"},
    {"fr", 99, "quatre-vingt-dix-neuf"},
    {"fr", 100, "cent"},
    {"fr", 101, "cent un"},
    {"fr", 144, "cent quarante-quatre"},
    {"fr", 200, "deux cents"},
    {"fr", 280, "deux cent quatre-vingts"},
    {"fr", 1000, "mille"},
    {"fr", 2000, "deux mille"},
    {"fr", 1971, "mille neuf cent soixante et onze"},
    {"fr", -5, "moins cinq"},

    {"es", 0, "cero"},
    {"es", 15, "quince"},
    {"es", 16, "dieciséis"},
    {"es", 21, "veintiuno"},
    {"es", 22, "veintidós"},
    {"es", 31, "treinta y uno"},
    {"es", 87, "ochenta y siete"},
    {"es", 100, "cien"},
    {"es", 101, "ciento uno"},
    {"es", 144, "ciento cuarenta y cuatro"},
    {"es", 500, "quinientos"},
    {"es", 700, "setecientos"},
    {"es", 900, "novecientos"},
    {"es", 1000, "mil"},
    {"es", 2024, "dos mil veinticuatro"},
    {"es", -3, "menos tres"},

    {"pt-BR", 0, "zero"},
    {"pt-BR", 14, "quatorze"},
    {"pt-BR", 16, "dezesseis"},
    {"pt-BR", 19, "dezenove"},
    {"pt-BR", 21, "vinte e um"},
    {"pt-BR", 87, "oitenta e sete"},
    {"pt-BR", 100, "cem"},
    {"pt-BR", 101, "cento e um"},
    {"pt-BR", 144, "cento e quarenta e quatro"},
    {"pt-BR", 200, "duzentos"},
    {"pt-BR", 500, "quinhentos"},
    {"pt-BR", 1000, "mil"},
    {"pt-BR", 1001, "mil e um"},
    {"pt-BR", 1200, "mil e duzentos"},
    {"pt-BR", 1250, "mil duzentos e cinquenta"},
    {"pt-BR", 2000, "dois mil"},
    {"pt-BR", -8, "menos oito"},

    {"pl", 0, "zero"},
    {"pl", 1, "jeden"},
    {"pl", 12, "dwanaście"},
    {"pl", 15, "piętnaście"},
    {"pl", 21, "dwadzieścia jeden"},
    {"pl", 40, "czterdzieści"},
    {"pl", 56, "pięćdziesiąt sześć"},
    {"pl", 87, "osiemdziesiąt siedem"},
    {"pl", 100, "sto"},
    {"pl", 144, "sto czterdzieści cztery"},
    {"pl", 200, "dwieście"},
    {"pl", 300, "trzysta"},
    {"pl", 500, "pięćset"},
    {"pl", 1000, "tysiąc"},
    {"pl", 2000, "dwa tysiące"},
    {"pl", 4000, "cztery tysiące"},
    {"pl", 5000, "pięć tysięcy"},
    {"pl", 1999, "tysiąc dziewięćset dziewięćdziesiąt dziewięć"},
    {"pl", -9, "minus dziewięć"},

    {"uk", 0, "нуль"},
    {"uk", 1, "один"},
    {"uk", 11, "одинадцять"},
    {"uk", 21, "двадцять один"},
    {"uk", 40, "сорок"},
    {"uk", 56, "п'ятдесят шість"},
    {"uk", 87, "вісімдесят сім"},
    {"uk", 90, "дев'яносто"},
    {"uk", 100, "сто"},
    {"uk", 144, "сто сорок чотири"},
    {"uk", 200, "двісті"},
    {"uk", 500, "п'ятсот"},
    {"uk", 1000, "тисяча"},
    {"uk", 2000, "дві тисячі"},
    {"uk", 4000, "чотири тисячі"},
    {"uk", 5000, "п'ять тисяч"},
    {"uk", 2022, "дві тисячі двадцять два"},
    {"uk", -4, "мінус чотири"},
};

TEST(NumberWords, EveryLanguageWritesItsNumbersAsItsReadersDo) {
    for (const Case& c : Numbers)
        EXPECT_EQ(ui::number_words(c.number, c.language), c.words) << c.language << " " << c.number;
}

// The languages' rules that a table of single numbers could pass by luck: each holds over the
// whole range.
TEST(NumberWords, TheWholeRangeHasWordsAndNoDigitsInEveryLanguage) {
    for (std::string_view language : {"en", "de", "fr", "es", "pt-BR", "pl", "uk"}) {
        EXPECT_TRUE(ui::has_number_words(language)) << language;
        for (int n = -9999; n <= 9999; ++n) {
            const std::string w = ui::number_words(n, language);
            ASSERT_FALSE(w.empty()) << language << " " << n;
            ASSERT_EQ(w.find_first_of("0123456789"), std::string::npos) << language << " " << n << ": " << w;
            ASSERT_NE(w.front(), ' ') << language << " " << n;
            ASSERT_NE(w.back(), ' ') << language << " " << n;
            ASSERT_EQ(w.find("  "), std::string::npos) << language << " " << n << ": " << w;
        }
    }
}

TEST(NumberWords, NumbersOutsideTheRangeAndUnknownLanguages) {
    EXPECT_EQ(ui::number_words(10000, "de"), "10000");
    EXPECT_EQ(ui::number_words(-10000, "en"), "-10000");
    EXPECT_FALSE(ui::has_number_words("tlh"));
    EXPECT_EQ(ui::number_words(87, "tlh"), "eighty-seven");
}

struct SumCase {
    std::string_view language;
    std::string_view text;
    std::string_view spoken;
};

// How a duel's question and the texts around it are read: signs between numbers as words.
constexpr SumCase Sums[] = {
    {"en", "7 x 8", "seven times eight"},
    {"en", "12 + 35", "twelve plus thirty-five"},
    {"en", "35 - 12", "thirty-five minus twelve"},
    {"en", "42 \xF6 6", "forty-two divided by six"},
    {"en", "7 x 8 = 56.", "seven times eight equals fifty-six."},
    {"en", "Health restored! You have 3 health", "Health restored! You have three health"},
    {"en", "Heading home - fast", "Heading home - fast"},
    {"en", "-4 degrees", "minus four degrees"},
    {"en", "a x b", "a x b"},
    {"en", "F1 shows 1/2 of 16", "F1 shows 1/2 of sixteen"},
    {"de", "7 x 8", "sieben mal acht"},
    {"de", "87 + 1", "siebenundachtzig plus eins"},
    {"de", "42 \xF6 6", "zweiundvierzig geteilt durch sechs"},
    {"fr", "9 x 8 = 72", "neuf fois huit égale soixante-douze"},
    {"es", "10 - 3", "diez menos tres"},
    {"pt-BR", "6 x 7", "seis vezes sete"},
    {"pl", "6 x 7", "sześć razy siedem"},
    {"uk", "6 x 7", "шість помножити на сім"},
    {"uk", "12 \xF6 4", "дванадцять поділити на чотири"},
};

TEST(NumberWords, SumsAndTextsAreReadWithTheirSignsAsWords) {
    for (const SumCase& c : Sums)
        EXPECT_EQ(ui::spoken_words(c.text, c.language), c.spoken) << c.language << " \"" << c.text << "\"";
}

TEST(NumberWords, EveryLanguageHasAWordForEveryOperation) {
    for (std::string_view language : {"en", "de", "fr", "es", "pt-BR", "pl", "uk"})
        for (ui::Operation op : {ui::Operation::Plus, ui::Operation::Minus, ui::Operation::Times, ui::Operation::DividedBy})
            EXPECT_FALSE(ui::operation_word(op, language).empty()) << language << " " << int(op);
    EXPECT_EQ(ui::operation_word(ui::Operation::DividedBy, "de"), "geteilt durch");
    EXPECT_EQ(ui::operation_word(ui::Operation::Times, "fr"), "fois");
}

}  // namespace
