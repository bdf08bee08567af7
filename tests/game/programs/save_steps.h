/*
 * Gives each step of writing a save file a name, so the save-loop driver can take a step by name
 * on its command line and print a name for a step.
 */
#pragma once

#include "util/fs/synced_file.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

namespace corvane::test {

// The steps of writing a save by the names the save-loop driver takes.
inline constexpr std::array<std::pair<fs::file_step, const char*>, 8> save_steps = {{
    {fs::file_step::opened, "opened"},
    {fs::file_step::half_written, "half_written"},
    {fs::file_step::synced, "synced"},
    {fs::file_step::closed, "closed"},
    {fs::file_step::backup_written, "backup_written"},
    {fs::file_step::backup_replaced, "backup_replaced"},
    {fs::file_step::renaming, "renaming"},
    {fs::file_step::renamed, "renamed"},
}};

// A step missing from the table gets an empty name.
inline const char* save_step_name(fs::file_step step) {
    for (const auto& [s, name] : save_steps)
        if (s == step)
            return name;
    return "";
}

// Names must match exactly, case included. An unknown name gives nullopt, which the driver's
// parse_step reports as bad arguments.
inline std::optional<fs::file_step> save_step_named(const std::string& name) {
    for (const auto& [s, n] : save_steps)
        if (name == n)
            return s;
    return std::nullopt;
}

} // namespace corvane::test
