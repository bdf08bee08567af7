#pragma once

#include <string>

namespace corvane::tessera {

// The damage type number of a name ("cold" 0 ... "gas" 8); another name is logged at err as
// "Illegal damage type: '<name>'" and gives -1. Defined with the scripts' general built-ins.
int damage_name_to_num(const std::string& name);

} // namespace corvane::tessera
