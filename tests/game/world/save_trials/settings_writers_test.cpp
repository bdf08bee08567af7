#include "driver_process.h"

#include "support/temp_folder.h"
#include "util/fs/synced_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace corvane::test {
namespace {

// The settings file in its written form, as both games keep it: each changes the count of
// its own section and keeps the other's as it loaded it.
bool is_whole(const std::string& text) {
    static const std::regex whole("\\[a\\]\ncount=[0-9]+\n\n\\[b\\]\ncount=[0-9]+\n\n");
    return std::regex_match(text, whole);
}

int count_of(const std::string& line, const std::string& text) {
    int count = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

// Two games on one user folder change their settings at the same moments while a third
// reads the file again and again: every change is written, every read finds a whole file,
// and no fresh file is left behind.
TEST(SettingsWriters, TwoGamesChangingSettingsAtOnceWriteEveryChangeWhole) {
    constexpr int sets = 300;
    const temp_folder user;
    const temp_folder logs;
    user.put("config", "[a]\ncount=0\n\n[b]\ncount=0\n\n");
    // Serving drivers start first; their runs then begin together.
    driver_process a(user.folder(), {"--serve", "--settings", "a", "--sets", std::to_string(sets)},
                     logs.at("a.log"));
    driver_process b(user.folder(), {"--serve", "--settings", "b", "--sets", std::to_string(sets)},
                     logs.at("b.log"));
    std::atomic<bool> writing = true;
    int reads = 0;
    std::vector<std::string> torn;
    std::thread reader([&] {
        while (writing) {
            std::string text = "(unreadable)";
            fs::read_native_file(user.at("config"), text);
            ++reads;
            if (!is_whole(text))
                torn.push_back(text);
        }
    });
    a.request_run();
    b.request_run();
    for (driver_process* writer : {&a, &b}) {
        const run_outcome outcome = outcome_of_run(*writer);
        EXPECT_EQ(outcome.progress.ended, sets);
        EXPECT_EQ(outcome.status, 0);
    }
    writing = false;
    reader.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(torn.size(), 0u) << "of " << reads << " reads; the first: '"
                               << (torn.empty() ? "" : torn.front()) << "'";
    for (const char* log : {"a.log", "b.log"})
        EXPECT_EQ(count_of("Unable to open config file for writing.", logs.get(log)), 0) << log;
    EXPECT_TRUE(is_whole(user.get("config"))) << user.get("config");
    EXPECT_EQ(user.entries(), std::vector<std::string>{"config"});
}

} // namespace
} // namespace corvane::test
