#include "driver_process.h"

#include "game/world/save_game_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace corvane::test {
namespace {

// The driver saves under this name.
const std::string shared_save = "Save loop";

// Each started in a user and process-id namespace of its own, where its process ids are
// those of the other: sandboxed games, or games on two machines sharing a home folder.
const std::vector<std::string> own_pid_namespace = {"/usr/bin/unshare", "-rpf", "--mount-proc"};

bool pid_namespaces_allowed() {
    return std::system("/usr/bin/unshare -rpf --mount-proc true >/dev/null 2>&1") == 0;
}

// Two games on one user folder save one name at the same moments, streams of different
// lengths; each reads the save back after every save of its own. Every save is made and
// every save found on disk is whole, no backup fails, and afterwards the save and its
// backup load. The drivers get the extra arguments.
void expect_two_writers_leave_whole_saves(const std::vector<std::string>& launcher,
                                          const std::vector<std::string>& extra = {}) {
    constexpr int saves = 300;
    const temp_folder user;
    const temp_folder logs;
    const auto arguments = [&extra](const std::string& variable) {
        std::vector<std::string> args = {"--serve", "--check", "--saves", std::to_string(saves), "--variable", variable};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    // Serving drivers start first; their runs then begin together.
    driver_process a(user.folder(), arguments("a"), logs.at("a.log"), launcher);
    driver_process b(user.folder(), arguments(std::string(300, 'b')), logs.at("b.log"), launcher);
    a.request_run();
    b.request_run();
    for (driver_process* writer : {&a, &b}) {
        const run_outcome outcome = outcome_of_run(*writer);
        EXPECT_EQ(outcome.damaged, 0) << logs.get("a.log") << logs.get("b.log");
        EXPECT_EQ(outcome.status, 0);
    }
    for (const char* log : {"a.log", "b.log"})
        for (const char* failure :
             {"Error backing up savegame file", "Unable to open savegame file for writing", "Error writing savegame file"})
            EXPECT_EQ(logs.get(log).find(failure), std::string::npos) << logs.get(log);
    const std::string file = user.at(tessera::encode_save_name(shared_save));
    for (const std::string& whole : {file, tessera::backup_path(file)})
        EXPECT_NO_THROW(tessera::read_save_file(whole)) << whole;
    // The game's own loader opens the last save, which either writer made.
    driver_process check(user.folder(), {"--resume", "--saves", "0"}, logs.at("check.log"));
    EXPECT_EQ(check.next_line().value_or(""), "loaded " + std::to_string(saves)) << logs.get("check.log");
    EXPECT_EQ(check.wait(), 0);
}

TEST(TwoWriters, SavingOneNameAtOnceAlwaysLeavesAWholeSave) {
    expect_two_writers_leave_whole_saves({});
}

TEST(TwoWriters, WritersWithOneProcessIdLeaveAWholeSaveToo) {
    if (!pid_namespaces_allowed())
        GTEST_SKIP() << "no process-id namespace can be made here (unshare -rpf is not allowed)";
    expect_two_writers_leave_whole_saves(own_pid_namespace);
}

// In a sandbox that refuses the getrandom call, the names of fresh files still differ from
// try to try and writer to writer.
TEST(TwoWriters, WritersWithOneProcessIdAndNoRandomCallLeaveAWholeSaveToo) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "the driver takes the getrandom call away on x86_64 only";
#endif
    if (!pid_namespaces_allowed())
        GTEST_SKIP() << "no process-id namespace can be made here (unshare -rpf is not allowed)";
    expect_two_writers_leave_whole_saves(own_pid_namespace, {"--deny-getrandom"});
}

} // namespace
} // namespace corvane::test
