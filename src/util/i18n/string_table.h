#pragma once

#include "util/qstring.h"

#include <boost/unordered_map.hpp>

#include <string>

namespace corvane {

class bin_istream;

// The translations of one language, read from a GNU gettext MO catalogue.
class string_table {
public:
    using translation_map = boost::unordered_map<qstring, qstring>;

    string_table() = default;
    // A bad magic number or revision logs an err line and leaves the table empty;
    // a catalogue that is cut short or points outside its data throws parse_error.
    string_table(qstring language, bin_istream& in);

    // The translation, or text itself when there is none.
    const qstring& translate(const qstring& text) const;
    const qstring& translate(const qstring& text, unsigned long count) const;
    std::string translate(const std::string& text) const;

    const qstring& language() const { return language_; }
    const translation_map& translations() const { return translations_; }

private:
    void read(bin_istream& in);

    translation_map translations_;
    qstring language_;
};

} // namespace corvane
