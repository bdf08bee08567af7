#pragma once

namespace corvane::project_config {

// The running project's shared identity.
inline constexpr const char* project_id_string = "ilseas_quest";
inline constexpr const char* project_title = "Ilsea's Quest";
inline constexpr const char* savegame_extension = ".ilseas_quest_savegame";

} // namespace corvane::project_config
