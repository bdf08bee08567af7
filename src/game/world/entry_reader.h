#pragma once

#include <functional>

namespace corvane::tessera {

class token_scanner;

// Reads a data text entry by entry to its end: blank lines are skipped, and an entry that
// raises a parse error is logged and skipped to the end of its line.
void read_entries(token_scanner& scanner, const std::function<void(token_scanner&)>& entry);

} // namespace corvane::tessera
