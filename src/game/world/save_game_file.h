#pragma once

#include "util/fs/synced_file.h"

#include <cstddef>
#include <string>
#include <vector>

namespace corvane::tessera {

// Save games are files in the game's user folder named after the save name, written so
// that a crash at any moment leaves a loadable save: the new stream goes to a fresh file
// of the writing process's own first, the save keeps a second name as "<file>.bak", and one
// rename puts the new file in place. Two games saving one name at once each rename a whole
// file of their own, so one of the two versions is the save.

inline constexpr std::size_t max_save_name_length = 32;

// 1 to 32 bytes; a letter or digit first, then letters, digits, spaces, apostrophes,
// hyphens and full stops.
bool is_valid_save_name(const std::string& name);
// What the name entry lets through; the whole name must still be valid.
bool is_save_name_char(char c);

// The file name of a save name: space as "_", apostrophe as "-0", hyphen as "--" and
// slash as "-1", then the savegame suffix.
std::string encode_save_name(const std::string& name);
// The save name of a file name; anything that is not the code of a valid name raises
// std::runtime_error "Illegal savegame file name".
std::string decode_save_name(const std::string& file_name);

// The save's file in the game's user folder, and its backup.
std::string save_file_path(const std::string& name);
std::string backup_path(const std::string& file);

// The fresh file a process writes a save through: "<file>.new.<process id>"; without an
// id, this process's.
std::string fresh_path(const std::string& file, long process_id);
std::string fresh_path(const std::string& file);
// Writes the stream, framed by its 32-bit little-endian length, as the save's new
// content; false when it failed. Never raises: a failure is logged and the previous save
// stays in place.
bool write_save_file(const std::string& file, const std::string& stream);
// Called at each step of writing a save file (none by default); false fails the step
// there. For tests that stop or fail a save part-way.
void set_save_file_hook(fs::file_step_hook hook);
// The stream held by a save file. Raises std::runtime_error "Unable to open savegame file
// for reading" or "Error reading savegame file" (also when the length does not match the
// file's size).
std::string read_save_file(const std::string& file);

// The names of the save games in the game's user folder, in the order the folder lists
// them; a game whose backup alone is left counts too.
std::vector<std::string> list_saved_games();
// Deletes the save, its backup and the fresh files of saves left unfinished.
void erase_save_files(const std::string& name);

} // namespace corvane::tessera
