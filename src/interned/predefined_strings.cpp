/*
 * Defines the table of predefined texts from an included list.
 */
#include "interned/predefined_strings.h"

namespace corvane {

const char* const predefined_strings[predefined_string_count] = {
#include "interned/predefined_strings.inc"
};

} // namespace corvane
