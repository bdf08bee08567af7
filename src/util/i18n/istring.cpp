/*
 * Builds the final text of a message: the text is translated through the string table when marked
 * translatable, and if there are arguments a substitution pass copies it and expands its
 * directives. Each argument is itself an istring rendered with the same table. Plural choices
 * nest: choice_opener pushes the chosen form, %| steps the innermost alternative and %] pops it.
 * After each change, update_output turns output on only when every open choice is on its chosen
 * alternative. Directives are still parsed while output is off, so the nesting stays in step.
 */
#include "util/i18n/istring.h"

#include "util/exception.h"
#include "util/i18n/ordinal.h"
#include "util/i18n/plural_form.h"
#include "util/i18n/string_table.h"

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace corvane {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_lower(char c) {
    return c >= 'a' && c <= 'z';
}

// One pass over a text with arguments, writing the substituted result.
class substitution {
public:
    substitution(const istring& message, const string_table& table) : message_(message), table_(table) {}

    std::string run(const std::string& text);

private:
    // alternative counts the %| seen so far in this choice; form is the plural form its argument
    // picked.
    struct choice {
        int alternative;
        int form;
    };

    std::size_t directive(const std::string& text, std::size_t pos);
    std::size_t argument_directive(const std::string& text, std::size_t pos);
    std::size_t choice_opener(const std::string& text, std::size_t pos);
    void next_alternative();
    void close_choice();
    void update_output();

    qstring argument(std::size_t n) const;
    int argument_number(std::size_t n) const;

    const istring& message_;
    const string_table& table_;
    std::string out_;
    std::vector<choice> choices_;
    bool output_on_ = true;
    // Only %s directives that are written advance this, so a %s inside a hidden alternative uses
    // up no argument.
    std::size_t next_argument_ = 0;
};

// The decimal number at pos and the position after its digits; an absurdly long
// run saturates, which no argument list reaches.
std::pair<std::size_t, std::size_t> read_number(const std::string& text, std::size_t pos) {
    // A number with no digits reads as 0 with pos unchanged, and argument then rejects it.
    constexpr std::size_t saturated = std::numeric_limits<std::size_t>::max() / 10;
    std::size_t n = 0;
    while (pos < text.size() && is_digit(text[pos])) {
        n = std::min(saturated, n * 10 + static_cast<std::size_t>(text[pos] - '0'));
        ++pos;
    }
    return {n, pos};
}

std::size_t read_word_end(const std::string& text, std::size_t pos) {
    while (pos < text.size() && is_lower(text[pos]))
        ++pos;
    return pos;
}

std::string substitution::run(const std::string& text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] != '%') {
            if (output_on_)
                out_ += text[pos];
            ++pos;
        } else {
            pos = directive(text, pos + 1);
        }
    }
    return out_;
}

// pos is just after a "%"; returns the position after the directive.
std::size_t substitution::directive(const std::string& text, std::size_t pos) {
    // A lone % at the end of the text is dropped.
    if (pos == text.size())
        return pos;
    const char c = text[pos];
    if (is_digit(c))
        return argument_directive(text, pos);
    switch (c) {
    case '%':
        if (output_on_)
            out_ += '%';
        break;
    case 's':
        if (output_on_)
            out_ += argument(++next_argument_).str();
        break;
    case '&':
        return choice_opener(text, pos + 1);
    case '|':
        next_alternative();
        break;
    case ']':
        close_choice();
        break;
    // An unknown directive is dropped together with its %.
    default:
        break;
    }
    return pos + 1;
}

// "%N" or "%N#word", each with the one terminating character after it.
std::size_t substitution::argument_directive(const std::string& text, std::size_t pos) {
    const auto [n, end] = read_number(text, pos);
    std::size_t terminator = end;
    if (end < text.size() && text[end] == '#') {
        terminator = read_word_end(text, end + 1);
        if (output_on_) {
            const qstring gender(text.substr(end + 1, terminator - end - 1));
            std::ostringstream printed;
            printed << ordinal(static_cast<unsigned long>(argument_number(n)), table_.language(), gender);
            out_ += printed.str();
        }
    } else if (output_on_) {
        out_ += argument(n).str();
    }
    // In "%1#f." the word runs up to the '.', and that '.' is consumed as well. At the end of the
    // text nothing more is consumed.
    return std::min(terminator + 1, text.size());
}

// "&N[": the argument is evaluated even while the output is off.
std::size_t substitution::choice_opener(const std::string& text, std::size_t pos) {
    // Take "%&1[one%|many%]" with argument 1 equal to "3", in a language whose rule gives form 1
    // for 3: "one" is alternative 0 and stays hidden, "%|" moves to alternative 1 and shows
    // "many", and "%]" pops the choice. A missing '[' throws parse_error.
    const auto [n, end] = read_number(text, pos);
    const auto number = static_cast<unsigned long>(argument_number(n));
    const int form = get_plural_form(number, table_.language());
    if (end == text.size() || text[end] != '[')
        BOOST_THROW_EXCEPTION(parse_error());
    choices_.push_back({0, form});
    update_output();
    return end + 1;
}

void substitution::next_alternative() {
    // A %| or %] outside any choice is ignored.
    if (choices_.empty())
        return;
    ++choices_.back().alternative;
    update_output();
}

void substitution::close_choice() {
    if (choices_.empty())
        return;
    choices_.pop_back();
    update_output();
}

void substitution::update_output() {
    // With no open choice, all_of is true and output is on.
    output_on_ = std::all_of(choices_.begin(), choices_.end(),
                             [](const choice& c) { return c.alternative == c.form; });
}

qstring substitution::argument(std::size_t n) const {
    // Arguments count from 1. Zero, as read from a %N with no digits, and any number past the end
    // of the list both throw std::out_of_range.
    if (n == 0 || n > message_.args.size())
        throw std::out_of_range("vector::at out of range");
    return message_.args[n - 1](table_);
}

int substitution::argument_number(std::size_t n) const {
    // Text that does not parse as an int makes boost::lexical_cast throw bad_lexical_cast.
    return boost::lexical_cast<int>(argument(n));
}

} // namespace

istring& istring::operator[](const istring& arg) {
    // push_back may reallocate args, which would leave arg dangling during the copy if it were one
    // of them, so the copy is made first.
    istring copy(arg); // arg may be this message or one of its arguments
    args.push_back(std::move(copy));
    return *this;
}

qstring istring::operator()(const string_table& table) const {
    // The two-argument translate used here returns the same result as the one-argument form.
    const qstring& source = translatable ? table.translate(text, count) : text;
    if (args.empty())
        return source;
    return qstring(substitution(*this, table).run(source.str()));
}

istring _(const qstring& text) {
    return istring(text, true);
}

istring _(const char* text) {
    return istring(qstring(text), true);
}

std::ostream& operator<<(std::ostream& out, const istring& s) {
    return out << "_(\"" << s.text << "\")";
}

} // namespace corvane
