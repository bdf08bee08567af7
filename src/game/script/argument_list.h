#pragma once

#include "game/script/code.h"

namespace corvane::tessera {

// The arguments of a call in source order, and the starred argument (null when none),
// whose items follow them.
struct argument_list {
    code_list arguments;
    code_ptr rest;
};

} // namespace corvane::tessera
