#pragma once

namespace corvane {

// The frame around a program's main function: stores the command line, builds the file
// system's roots and data path, opens "log.txt" (nfo and above) and "error_log.txt" (err
// and above) in the per-user folder, starts the clock and the start-up services, calls
// main, then writes out queued file writes and stops everything in reverse order.
// Returns main's result; after an exception leaves main, 0 for a quit_exception and 1
// for anything else, which is logged while the log files are open.
int run_main(int argc, char** argv, int (*main)());
int run_main(int argc, char** argv, int (*main)(int, char**));
// For a command line already stored with init_command_line.
int run_main(int (*main)());

} // namespace corvane
