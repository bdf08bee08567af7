#pragma once

#include "util/qstring.h"

namespace corvane {

// Index of the plural form that the language's rule gives for n.
int get_plural_form(unsigned long n, qstring language);

} // namespace corvane
