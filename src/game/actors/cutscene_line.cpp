/*
 * Reads a command's arguments from its own string stream, and keeps the script stream by reference
 * so that a bracketed text can pull in further lines and the remaining arguments follow from where
 * the text ended.
 */
#include "game/actors/cutscene_line.h"

#include "util/log.h"

namespace corvane::tessera {

cutscene_line::cutscene_line(const std::string& text, std::istream& script_) : in(text), script(script_) {}

bool cutscene_line::word(std::string& out) {
    return bool(in >> out);
}

bool cutscene_line::number(int& out) {
    return bool(in >> out);
}

// Lasts until next_line replaces the stream; the new stream reads decimal again.
void cutscene_line::hex() {
    in >> std::hex;
}

bool cutscene_line::next_line() {
    std::string text;
    // At the end of the script, the old exhausted line stays in place.
    if (!std::getline(script, text))
        return false;
    in = std::istringstream(text);
    return true;
}

void cutscene_line::add_escape(std::string& text, int c) {
    switch (c) {
    case '\\':
    case 'n':
        text += '\n';
        break;
    case ']':
        text += ']';
        break;
    // An unknown escape adds nothing; both characters are dropped.
    default:
        log_error("Unrecognized escape code: '\\%c'", char(c));
        break;
    }
}

std::string cutscene_line::bracketed_text() {
    in >> std::ws;
    // The character read is consumed even when it is not '['. For "hello]" the error is logged and
    // the text is "ello".
    if (in.get() != '[')
        log_error("Expected '[' to start string");
    std::string text;
    for (;;) {
        const int c = in.get();
        if (c == ']')
            return text;
        if (c == '\\') {
            const int escaped = in.get();
            // End of file after a backslash means the backslash ended the line.
            if (escaped != std::char_traits<char>::eof()) {
                add_escape(text, escaped);
                continue;
            }
            // A backslash at the end of a line joins it to the next without a break.
            if (!next_line())
                break;
            continue;
        }
        if (c != std::char_traits<char>::eof()) {
            text += char(c);
            continue;
        }
        // A plain line end continues the text on the next script line, with a line break between.
        if (!next_line())
            break;
        text += '\n';
    }
    // Reached only when the script runs out, and the text read so far is returned.
    log_error("Unterminated string");
    return text;
}

} // namespace corvane::tessera
