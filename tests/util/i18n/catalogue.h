#pragma once

#include "util/bin_istream.h"
#include "util/i18n/string_table.h"
#include "util/qstring.h"
#include "util/save_load.h"

#include "support/temp_folder.h"

#include <sstream>
#include <stdexcept>
#include <string>

namespace corvane::test {

// A French catalogue source: the header entry, plain entries, a plural entry and
// a template with an argument.
inline const char* const french_po = R"(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=2; plural=(n > 1);\n"

msgid "Open"
msgstr "Ouvrir"

msgid "Close"
msgstr "Fermer"

msgid "%1; was here"
msgstr "%1; était là"

msgid "%&1[one apple%|%1; apples%]"
msgstr "%&1[%1; pomme%|%1; pommes%]"

msgid "apple"
msgid_plural "apples"
msgstr[0] "pomme"
msgstr[1] "pommes"
)";

// The MO file msgfmt makes from a catalogue source, in the given byte order.
inline std::string compile_catalogue(const std::string& po, bool big_endian) {
    const temp_folder folder;
    folder.put("messages.po", po);
    const std::string command = std::string("msgfmt") +
                                (big_endian ? " --endianness=big" : " --endianness=little") + " -o " +
                                folder.quoted("messages.mo") + " " + folder.quoted("messages.po");
    if (!run(command))
        throw std::runtime_error("msgfmt failed: " + command);
    return folder.get("messages.mo");
}

inline string_table read_catalogue(const std::string& bytes, const char* language = "fr") {
    std::istringstream in(bytes);
    bin_istream bin(in);
    return string_table(qstring(language), bin);
}

// A catalogue with no entries: a table that only carries its language.
inline string_table empty_table(const char* language) {
    std::ostringstream out;
    for (const unsigned int word : {0x950412DEu, 0u, 0u, 20u, 20u})
        save(out, word);
    return read_catalogue(out.str(), language);
}

} // namespace corvane::test
