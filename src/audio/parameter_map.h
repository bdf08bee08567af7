#pragma once

#include "util/qstring.h"

#include <boost/unordered/unordered_map_fwd.hpp>

namespace corvane::audio {

// Named integer settings handed to a source (a song's variables, say).
using parameter_map = boost::unordered_map<qstring, int>;

} // namespace corvane::audio
