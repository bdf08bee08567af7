/*
 * Tests istring, a message holding text, a translatable flag, a count and a list of argument
 * messages, which becomes final text when called with a string_table. The tests build messages
 * with _ and chained operator[], and run the substitution syntax: numbered %n; arguments,
 * sequential %s, %% escapes, %&n[...%|...%] plural choices and %n# ordinals. Choices and ordinals
 * follow the table's language. Other tests translate against a French catalogue compiled with
 * msgfmt and check which exception each kind of bad input raises.
 */
#include "util/i18n/istring.h"

#include "util/exception.h"
#include "util/i18n/string_table.h"

#include "util/i18n/catalogue.h"

#include <boost/exception/get_error_info.hpp>
#include <boost/lexical_cast/bad_lexical_cast.hpp>
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvane {
namespace {

// Messages built here are not marked translatable, so a table never replaces their text.
istring plain(const char* text) {
    return istring(qstring(text));
}

// An untranslated message with plain arguments.
istring message(const char* text, const std::vector<const char*>& args) {
    // Each argument is appended through operator[]; its returned reference is not needed here.
    istring m = plain(text);
    for (const char* a : args)
        m[plain(a)];
    return m;
}

// Renders against a table with no entries, so nothing is translated and only the language matters,
// choosing the plural and ordinal rules.
std::string final_text(const istring& m, const char* language = "en") {
    return m(corvane::test::empty_table(language)).str();
}

TEST(Istring, UnderscoreMakesATranslatableMessageWithoutArguments) {
    for (const istring& m : {_("Open"), _(qstring("Open"))}) {
        EXPECT_EQ(m.text, qstring("Open"));
        EXPECT_TRUE(m.translatable);
        EXPECT_EQ(m.count, 0u);
        EXPECT_TRUE(m.args.empty());
    }
}

TEST(Istring, ArgumentsChainInOrder) {
    istring m = _("%1;%2");
    // operator[] returns the message itself, which is what lets the calls chain.
    istring& result = m[plain("a")][plain("b")];
    EXPECT_EQ(&result, &m);
    ASSERT_EQ(m.args.size(), 2u);
    EXPECT_EQ(m.args[0].text, qstring("a"));
    EXPECT_EQ(m.args[1].text, qstring("b"));
    // Appending m to itself stores m as it stood, with its two arguments, so the new argument has
    // 2 arguments rather than nesting without end.
    m[m];
    ASSERT_EQ(m.args.size(), 3u);
    EXPECT_EQ(m.args[2].args.size(), 2u);
}

TEST(Istring, SubstitutesItsArguments) {
    // With no arguments the text comes back verbatim, %% and %s included. Once arguments exist, %%
    // becomes %, and each %s takes the next argument. The character after a number is consumed, so
    // "%1 and %1." yields "xand x". A lone or unknown % sequence prints nothing.
    const struct {
        const char* text;
        std::vector<const char*> args;
        const char* language;
        const char* result;
    } cases[] = {
        {"100%% sure of %s", {}, "en", "100%% sure of %s"},
        {"100%% sure of %s and %s", {"a", "b"}, "en", "100% sure of a and b"},
        {"%2;before %1;", {"x", "y"}, "en", "ybefore x"},
        {"%1 and %1.", {"x"}, "en", "xand x"},
        {"end %1", {"x"}, "en", "end x"},
        {"%10;", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}, "en", "ten"},
        {"50%", {"x"}, "en", "50"},
        {"a%qb%", {"x"}, "en", "ab"},
        {"a%|b%]c", {"x"}, "en", "abc"},
        {"%&1[one apple%|%1; apples%]", {"3"}, "en", "3 apples"},
        {"%&1[one apple%|%1; apples%]", {"1"}, "en", "one apple"},
        {"%&1[one apple%|%1; apples%]", {"0"}, "fr", "one apple"},
        {"%&1[a%|b%|c%]", {"1"}, "ru", "a"},
        {"%&1[a%|b%|c%]", {"22"}, "ru", "b"},
        {"%&1[a%|b%|c%]", {"111"}, "ru", "c"},
        {"[%&1[a%|b%]]", {"5"}, "ar", "[]"},
        {"%&1[a%|b%]", {"-1"}, "en", "b"},
        {"%&1[a%|b%]", {"+1"}, "en", "a"},
        {"%&1[one%|many", {"1"}, "en", "one"},
        {"%&1[one%|many", {"2"}, "en", "many"},
        {"%&1[%s%|many%] %s", {"2"}, "en", "many 2"},
        {"%&1[x%|%&2[y%|z%]%]", {"2", "1"}, "en", "y"},
        {"%&1[x%|%&2[y%|z%]%]", {"1", "3"}, "en", "x"},
        {"%1#;", {"22"}, "en", "22nd"},
        {"%1#f; place", {"1"}, "fr", "1re place"},
        {"%1#m;", {"1"}, "fr", "1er"},
        {"%1#", {"4"}, "de", "4."},
        {"%1#f", {"2"}, "es", "2\xC2\xAA"},
    };
    // In choices the first form is picked for English 1, French 0 and Russian 1, and later forms
    // by the language's rule. Arabic 5 selects a form with no branch and prints nothing. An
    // unclosed choice runs to the end. A %s in the unchosen branch takes no argument, leaving "2"
    // for the later %s. %n#; appends the ordinal suffix, with an optional gender letter before the
    // ';'.
    for (const auto& c : cases)
        EXPECT_EQ(final_text(message(c.text, c.args), c.language), c.result) << c.text;
}

TEST(Istring, ArgumentsAreThemselvesMessages) {
    // The argument _("Open") is translated along with the template that holds it, and so is a
    // message nested one level deeper.
    const string_table table = corvane::test::read_catalogue(corvane::test::compile_catalogue(corvane::test::french_po, false));
    istring m = _("%1; was here");
    m[_("Open")];
    EXPECT_EQ(m(table), qstring("Ouvrir était là"));
    istring nested = plain("<%1;>");
    nested[m];
    EXPECT_EQ(nested(table), qstring("<Ouvrir était là>"));
    istring apples = _("%&1[one apple%|%1; apples%]");
    // The choice comes from the French translation, and 3 picks its second branch.
    EXPECT_EQ(apples[plain("3")](table), qstring("3 pommes"));
}

TEST(Istring, WithoutArgumentsTheTranslationIsReturnedVerbatim) {
    // Without arguments the translated text is returned verbatim, so "%1;" stays unsubstituted and
    // an untranslated "%%" stays doubled.
    const string_table table = corvane::test::read_catalogue(corvane::test::compile_catalogue(corvane::test::french_po, true));
    EXPECT_EQ(_("Close")(table), qstring("Fermer"));
    EXPECT_EQ(_("%1; was here")(table), qstring("%1; était là"));
    EXPECT_EQ(_("Not there %%")(table), qstring("Not there %%"));
    EXPECT_EQ(plain("Open")(table), qstring("Open"));
}

TEST(Istring, BadArgumentNumbersThrowOutOfRange) {
    const struct {
        const char* text;
        std::vector<const char*> args;
    } cases[] = {
        {"%3;", {"a", "b"}},
        {"%0;", {"a"}},
        {"%s %s %s", {"a", "b"}},
        {"%&[a%]", {"1"}},
        {"%99999999999999999999999999;", {"a"}},
    };
    // Each row refers to an argument that does not exist: one past the count, number zero, a third
    // %s, a choice with no number, or an oversized number. Every one is expected to surface as
    // std::out_of_range with the message shown.
    for (const auto& c : cases) {
        try {
            final_text(message(c.text, c.args));
            ADD_FAILURE() << c.text;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "vector::at out of range") << c.text;
        }
    }
}

TEST(Istring, NonNumericArgumentsUsedAsNumbersThrowBadLexicalCast) {
    const struct {
        const char* text;
        std::vector<const char*> args;
    } cases[] = {
        {"%&1[a%|b%]", {"two"}},          {"%&1[a%|b%]", {""}},
        {"%&1[a%|b%]", {"99999999999"}},  {"%1#;", {"1st"}},
        {"%&1[a%|%&2[b%]%]", {"1", "x"}},
    };
    // Argument text that is read as a number but cannot be converted raises
    // boost::bad_lexical_cast. In the last row the nested choice sits in the unchosen branch, yet
    // its number "x" is still read.
    for (const auto& c : cases)
        EXPECT_THROW(final_text(message(c.text, c.args)), boost::bad_lexical_cast) << c.text;
}

// A choice opener must be followed by '['; the resulting parse_error carries no description but
// records where it was thrown.
TEST(Istring, AChoiceOpenerWithoutBracketThrowsParseError) {
    for (const char* text : {"%&1 a%|b%]", "%&1"}) {
        try {
            final_text(message(text, {"1"}));
            ADD_FAILURE() << text;
        } catch (const parse_error& e) {
            EXPECT_EQ(boost::get_error_info<error_description_info>(e), nullptr);
            EXPECT_NE(boost::get_error_info<boost::throw_line>(e), nullptr);
        }
    }
}

TEST(Istring, PrintsItsUntranslatedText) {
    istring m = _("Hello %1");
    m[plain("world")];
    std::ostringstream out;
    // Printing shows only the untranslated text wrapped as _("..."), leaving its arguments out.
    out << m;
    EXPECT_EQ(out.str(), "_(\"Hello %1\")");
}

} // namespace
} // namespace corvane
