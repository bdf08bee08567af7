#pragma once

#include <string>

namespace corvane::tessera {

namespace damage_type {

// The kinds of harm, as the scripts' damage names number them.
inline constexpr int cold = 0;
inline constexpr int electrical = 1;
inline constexpr int light = 2;
inline constexpr int physical = 3;
inline constexpr int drowning = 4;
inline constexpr int acid = 5;
inline constexpr int fire = 6;
inline constexpr int dark = 7;
inline constexpr int gas = 8;

} // namespace damage_type

// The damage type number of a name ("cold" 0 ... "gas" 8); another name is logged at err as
// "Illegal damage type: '<name>'" and gives -1. Defined with the scripts' general built-ins.
int damage_name_to_num(const std::string& name);

} // namespace corvane::tessera
