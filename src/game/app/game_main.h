#pragma once

#include <functional>
#include <string>
#include <vector>

namespace corvane::tessera {

// The game: reads the command line, starts the media library, the data files, input,
// display and sound, runs the requested start and shuts all down in reverse. 0 after a
// normal end or a quit request, 1 after a failure.
int inner_main();
// The same for a given command line (args[0] the program), engine per-user folder and
// folder of the resource archives (ending in '/', or empty for the current folder).
int game_main(const std::vector<std::string>& args, const std::string& engine_user_dir,
              const std::string& resource_folder);

// The media library's base folder with a '/' appended; empty when it names none.
std::string get_base_folder();

// The music stress test's pause between songs; tests put in one that does not sleep.
void set_stress_test_delay(std::function<void(unsigned int)> delay);

} // namespace corvane::tessera
