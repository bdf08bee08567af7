/*
 * Runs until the scanner reports its end, so an end-of-file token is stepped over like a newline.
 * The callback must take its own tokens; on a parse error, skipping the line lets the next pass
 * start past the failed entry.
 */
#include "game/world/entry_reader.h"

#include "game/script/parse_error.h"
#include "game/script/token_scanner.h"
#include "util/log.h"

namespace corvane::tessera {

void read_entries(token_scanner& scanner, const std::function<void(token_scanner&)>& entry) {
    while (!scanner.at_end()) {
        if (scanner.token_is(token::newline) || scanner.token_is(token::eof)) {
            ++scanner;
            continue;
        }
        try {
            entry(scanner);
        } catch (const parse_error& e) {
            corvane::log(log_level::error, e.what());
            scanner.skip_rest_of_line();
        }
    }
}

} // namespace corvane::tessera
