/*
 * Checks two things: each predefined language_id converts to its short code, and get_plural_form
 * returns the expected form index per language. Groups of languages that share a rule are checked
 * together, against the same list of numbers and expected indexes. Languages without a listed
 * rule, including the empty code, are expected to use form 0.
 */
#include "util/i18n/plural_form.h"

#include "util/i18n/language_id.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace corvane {
namespace {

TEST(LanguageId, NamesThePredefinedLanguageCodes) {
    // Every entry pairs a language_id constant with its code; feminine is a gender marker rather
    // than a language and converts to "f".
    const std::pair<int, const char*> codes[] = {
        {language_id::id, "id"}, {language_id::it, "it"}, {language_id::bg, "bg"},
        {language_id::en, "en"}, {language_id::nl, "nl"}, {language_id::es, "es"},
        {language_id::pt, "pt"}, {language_id::gl, "gl"}, {language_id::feminine, "f"},
        {language_id::fr, "fr"}, {language_id::ga, "ga"}, {language_id::sv, "sv"},
        {language_id::de, "de"}, {language_id::nb, "nb"}, {language_id::nn, "nn"},
        {language_id::da, "da"}, {language_id::fo, "fo"}, {language_id::el, "el"},
        {language_id::fi, "fi"}, {language_id::et, "et"}, {language_id::he, "he"},
        {language_id::eo, "eo"}, {language_id::tr, "tr"}, {language_id::hu, "hu"},
        {language_id::lv, "lv"}, {language_id::ro, "ro"}, {language_id::mo, "mo"},
        {language_id::lt, "lt"}, {language_id::ru, "ru"}, {language_id::uk, "uk"},
        {language_id::be, "be"}, {language_id::sr, "sr"}, {language_id::hr, "hr"},
        {language_id::cs, "cs"}, {language_id::sk, "sk"}, {language_id::pl, "pl"},
        {language_id::sl, "sl"}, {language_id::ar, "ar"},
    };
    // Converting the integer id to qstring gives the short code.
    for (const auto& [id, code] : codes)
        EXPECT_EQ(qstring(id).str(), code) << id;
}

// One rule shared by several languages: each pair is a number and the form index that every listed
// language must return for it.
struct rule_case {
    std::vector<std::string> languages;
    std::vector<std::pair<unsigned long, int>> forms;
};

TEST(PluralForm, FollowsEachLanguagesRule) {
    const std::vector<rule_case> cases = {
        {{"bg", "da", "de", "el", "en", "eo", "es", "et", "fi", "fo",
          "he", "hu", "id", "it", "nb", "nl", "nn", "pt", "sv", "tr"},
         {{0, 1}, {1, 0}, {2, 1}, {11, 1}, {101, 1}}},
        {{"fr"}, {{0, 0}, {1, 0}, {2, 1}, {100, 1}}},
        {{"ga"}, {{0, 2}, {1, 0}, {2, 1}, {3, 2}, {12, 2}}},
        {{"lv"}, {{0, 2}, {1, 0}, {11, 1}, {21, 0}, {111, 1}, {5, 1}, {10, 1}}},
        {{"ro", "mo"}, {{0, 1}, {1, 0}, {2, 1}, {19, 1}, {20, 2}, {101, 1}, {119, 1}, {120, 2}}},
        {{"lt"}, {{1, 0}, {21, 0}, {11, 2}, {2, 1}, {9, 1}, {12, 2}, {22, 1}, {10, 2}, {20, 2}, {0, 2}}},
        {{"ru", "uk", "be", "sr", "hr"},
         {{1, 0}, {21, 0}, {11, 2}, {111, 2}, {2, 1}, {4, 1}, {22, 1}, {12, 2}, {5, 2}, {0, 2}, {104, 1}}},
        {{"cs", "sk"}, {{1, 0}, {2, 1}, {4, 1}, {5, 2}, {0, 2}, {22, 2}}},
        {{"pl"}, {{1, 0}, {21, 2}, {2, 1}, {22, 1}, {12, 2}, {5, 2}, {0, 2}}},
        {{"sl"}, {{1, 0}, {101, 0}, {2, 1}, {102, 1}, {3, 2}, {104, 2}, {0, 3}, {5, 3}, {11, 3}, {99, 3}}},
        {{"ar"}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {110, 3}, {11, 4}, {99, 4}, {100, 5}, {102, 5}}},
        {{"gl", "ja", "xx-unknown", ""}, {{0, 0}, {1, 0}, {5, 0}}},
    };
    // Examples of index choice: Lithuanian gives 21 form 0 but 11 form 2. Slovenian looks at n mod
    // 100, so 101 is 0, 104 is 2 and 0 is 3. Arabic gives 0, 1 and 2 their own forms, 3 and 110
    // form 3, 11 to 99 form 4, and 100 and 102 form 5.
    for (const rule_case& c : cases)
        for (const std::string& language : c.languages)
            for (const auto& [n, form] : c.forms)
                EXPECT_EQ(get_plural_form(n, qstring(language)), form) << language << " " << n;
}

} // namespace
} // namespace corvane
