#pragma once

#include <istream>
#include <sstream>
#include <string>

namespace corvane::tessera {

// One command line of a cutscene script, read as a standard text stream reads: words
// between blanks and numbers, decimal until hex() switches the line to hexadecimal. A
// bracketed text may run on over the script's next lines; the command then reads the rest
// of its arguments from the line where the text ended.
class cutscene_line {
public:
    cutscene_line(const std::string& text, std::istream& script);

    bool word(std::string& out);
    // A failed read leaves the line failed, so every later read fails too.
    bool number(int& out);
    template <typename... Ints> bool numbers(Ints&... out) { return (number(out) && ...); }
    void hex();
    // "[" text "]" with the escapes \n, \\ (both a line break) and \]; errors are logged
    // and reading goes on.
    std::string bracketed_text();

private:
    // Continues the text on the script's next line; false at the end of the script.
    bool next_line();
    void add_escape(std::string& text, int c);

    std::istringstream in;
    std::istream& script;
};

} // namespace corvane::tessera
