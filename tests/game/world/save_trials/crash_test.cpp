#include "driver_process.h"

#include "game/programs/save_steps.h"
#include "game/world/save_game_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace corvane::test {
namespace {

// The driver saves under this name.
const std::string crash_save = "Save loop";

class SaveKills : public ::testing::Test {
protected:
    bool save_file_present() const { return user.on_disk(tessera::encode_save_name(crash_save)); }
    std::string backup_file() const { return tessera::backup_path(user.at(tessera::encode_save_name(crash_save))); }
    std::vector<std::string> leftovers() const { return strays(user.folder(), tessera::encode_save_name(crash_save)); }
    std::string log() const { return logs.get("driver.log"); }
    std::string log_file() const { return logs.at("driver.log"); }

    temp_folder user;
    temp_folder logs;
};

struct kill_case {
    fs::file_step step;
    long save;
};

std::ostream& operator<<(std::ostream& out, const kill_case& c) {
    return out << save_step_name(c.step) << " of save " << c.save;
}

class KillAtAStep : public SaveKills, public ::testing::WithParamInterface<kill_case> {};

bool is_backup_step(fs::file_step step) {
    return step == fs::file_step::backup_written || step == fs::file_step::backup_replaced;
}

// Every step of the first save (the new game's) and of a later one; the first save has no
// older save to back up, so it never reaches the backup's steps.
std::vector<kill_case> kill_cases() {
    std::vector<kill_case> cases;
    for (const long save : {0L, 2L})
        for (const auto& [step, name] : save_steps)
            if (save > 0 || !is_backup_step(step))
                cases.push_back({step, save});
    return cases;
}

TEST_P(KillAtAStep, LeavesTheLastEndedSaveOrOnceRenamedTheBegunOne) {
    const kill_case c = GetParam();
    save_progress progress;
    {
        driver_process driver(user.folder(),
                              {"--saves", "3", "--kill", std::string(save_step_name(c.step)) + ":" + std::to_string(c.save)},
                              log_file());
        while (const std::optional<std::string> line = driver.next_line())
            progress.read(*line);
        const int status = driver.wait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << log();
    }
    EXPECT_EQ(progress.begun, c.save);
    EXPECT_EQ(progress.ended, c.save - 1);
    // A whole save is left, and the backup, once there is one, is whole too.
    if (c.save > 0) {
        EXPECT_TRUE(save_file_present());
        EXPECT_NO_THROW(tessera::read_save_file(backup_file()));
    }
    // The game's own loader, in a fresh driver that then plays on.
    driver_process check(user.folder(), {"--resume", "--saves", std::to_string(c.save + 1)}, log_file());
    const long expected = c.step == fs::file_step::renamed ? c.save : c.save - 1;
    EXPECT_EQ(check.next_line().value_or(""), expected < 0 ? "no save" : "loaded " + std::to_string(expected)) << log();
    save_progress after;
    while (const std::optional<std::string> line = check.next_line())
        after.read(*line);
    EXPECT_EQ(check.wait(), 0) << log();
    EXPECT_EQ(after.ended, c.save + 1);
    // Its saves took away the fresh files the killed one left behind.
    EXPECT_EQ(leftovers(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(EveryStep, KillAtAStep, ::testing::ValuesIn(kill_cases()));

// Kills at moments picked by a seeded generator after a run's first save: a number of
// lines more, then a short sleep. Each run is a child of a serving driver, so only the
// first pays the program's start, and each loads what the one before left.
TEST_F(SaveKills, TwoHundredRandomKillsEachLeaveTheLastEndedOrTheBegunSave) {
    constexpr int runs = 200;
    std::mt19937 random(36);
    std::uniform_int_distribution<int> more_lines(0, 4);
    std::uniform_int_distribution<int> sleep_us(0, 3000);
    driver_process server(user.folder(), {"--resume", "--serve"}, log_file());
    save_progress last;
    int inside_a_save = 0;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        server.request_run();
        const std::string pid = server.next_line().value_or("");
        ASSERT_EQ(pid.rfind("pid ", 0), 0u) << pid << "\n" << log();
        const pid_t child = std::atoi(pid.c_str() + 4);
        const std::string first = server.next_line().value_or("");
        if (run == 0) {
            ASSERT_EQ(first, "no save");
        } else {
            ASSERT_EQ(first.rfind("loaded ", 0), 0u) << first << "\n" << log();
            const long loaded = std::atol(first.c_str() + 7);
            if (last.inside_a_save())
                ASSERT_TRUE(loaded == last.ended || loaded == last.begun) << first;
            else
                ASSERT_EQ(loaded, last.ended);
        }
        save_progress progress;
        std::optional<std::string> line;
        while ((line = server.next_line()) && line->rfind("end ", 0) != 0)
            progress.read(*line);
        ASSERT_TRUE(line) << log();
        progress.read(*line);
        for (int n = more_lines(random); n > 0 && (line = server.next_line()); --n)
            progress.read(*line);
        std::this_thread::sleep_for(std::chrono::microseconds(sleep_us(random)));
        ::kill(child, SIGKILL);
        while ((line = server.next_line()) && line->rfind("exit ", 0) != 0)
            progress.read(*line);
        ASSERT_TRUE(line) << log();
        const int status = std::atoi(line->c_str() + 5);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << *line << "\n" << log();
        ASSERT_TRUE(save_file_present());
        inside_a_save += progress.inside_a_save() ? 1 : 0;
        last = progress;
    }
    // Each run's first save took away what the runs before it left: only the last run's
    // fresh save and backup copy can be left.
    EXPECT_LE(leftovers().size(), 2u) << ::testing::PrintToString(leftovers());
    std::cout << "Kills between \"begin\" and \"end\": " << inside_a_save << " of " << runs << "\n";
    RecordProperty("kills_inside_a_save", inside_a_save);
    EXPECT_GE(inside_a_save, 1);
}

} // namespace
} // namespace corvane::test
