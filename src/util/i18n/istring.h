#pragma once

#include "util/qstring.h"

#include <boost/container/vector.hpp>

#include <cstdint>
#include <iosfwd>

namespace corvane {

class string_table;

// A translatable message: a text, looked up in a string table when translatable,
// into which its arguments are substituted.
//
// Directives, active only when the message has arguments: "%%" a percent sign;
// "%s" the next argument; "%N" argument N; "%N#word" argument N as an ordinal
// of gender word; "%&N[a%|b%]" the alternative chosen by the plural form of
// argument N. The one character after "%N" and "%N#word" is consumed with them.
class istring {
public:
    istring() = default;
    explicit istring(const qstring& t, bool translate = false, std::uint64_t n = 0)
        : text(t), translatable(translate), count(n) {}

    // Appends an argument; arguments are numbered from 1.
    istring& operator[](const istring& arg);

    // The final text for the table's language.
    qstring operator()(const string_table& table) const;

    qstring text;
    bool translatable = false;
    std::uint64_t count = 0;
    boost::container::vector<istring> args;
};

// A translatable message without arguments.
istring _(const qstring& text);
istring _(const char* text);

// Prints _("text") with the untranslated text.
std::ostream& operator<<(std::ostream& out, const istring& s);

} // namespace corvane
