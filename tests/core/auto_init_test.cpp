/*
 * Checks that an `auto_initializer` starts every registered `auto_init` service and logs the run.
 * Starts go by ascending priority, and services of equal priority start most recently constructed
 * first. Destruction stops them in exactly the reverse order. Each `journal_service` appends its
 * starts and stops to one shared journal, and `log_capture` collects the info lines. The tests
 * also cover a start that throws, a service without a name, and a service destroyed before the
 * run.
 */
#include "core/auto_init.h"
#include "util/exception.h"

#include "util/fs/fs_test_support.h"

#include <memory>

namespace corvane {
namespace {

using fs::testing::log_capture;

// Records its starts and stops in a shared journal; can be told to fail its start.
class journal_service : public auto_init {
public:
    // Constructing the base registers the service for later initializers; destroying it takes it
    // off again.
    journal_service(const char* name, int priority, std::vector<std::string>& journal,
                    const std::string& label)
        : auto_init(name, priority), journal_(journal), label_(label) {}

    // Throws before journaling, so a failing service leaves no "start" entry.
    void initialize() override {
        if (fail_start)
            BOOST_THROW_EXCEPTION(error("cannot start " + label_));
        journal_.push_back("start " + label_);
    }
    void uninitialize() override { journal_.push_back("stop " + label_); }

    // Set before the initializer is built; the flag is read on each start.
    bool fail_start = false;

private:
    // Held by reference; the journal must outlive the service.
    std::vector<std::string>& journal_;
    const std::string label_;
};

// Keeps only info-level texts, in logged order, dropping lines of other levels.
std::vector<std::string> info_texts(const log_capture& log) {
    std::vector<std::string> texts;
    for (const auto& [level, text] : log.lines)
        if (level == log_level::info)
            texts.push_back(text);
    return texts;
}

TEST(auto_init, services_start_by_ascending_priority_and_stop_in_reverse) {
    std::vector<std::string> journal;
    // "first two" and "second two" share priority 2. The journal below shows the later-constructed
    // one ("c") starting first and stopping later than "a".
    const journal_service first_two("first two", 2, journal, "a");
    const journal_service one("one", 1, journal, "b");
    const journal_service second_two("second two", 2, journal, "c");
    log_capture log;
    { const auto_initializer services; }
    EXPECT_EQ(journal,
              (std::vector<std::string>{"start b", "start c", "start a", "stop a", "stop c", "stop b"}));
    EXPECT_EQ(info_texts(log),
              (std::vector<std::string>{"Initializing one...", "Initializing second two...",
                                        "Initializing first two...", "All systems initialized.\n",
                                        "Uninitializing first two...", "Uninitializing second two...",
                                        "Uninitializing one...", "All systems shut down.\n"}));
    journal.clear();
    { const auto_initializer again; }
    EXPECT_EQ(journal,
              (std::vector<std::string>{"start b", "start c", "start a", "stop a", "stop c", "stop b"}));
}

TEST(auto_init, a_service_without_a_name_runs_without_a_log_line) {
    std::vector<std::string> journal;
    // A null name still starts and stops the service; it only omits its "Initializing" and
    // "Uninitializing" lines.
    const journal_service nameless(nullptr, 0, journal, "n");
    log_capture log;
    { const auto_initializer services; }
    EXPECT_EQ(journal, (std::vector<std::string>{"start n", "stop n"}));
    EXPECT_EQ(info_texts(log),
              (std::vector<std::string>{"All systems initialized.\n", "All systems shut down.\n"}));
}

TEST(auto_init, with_no_services_only_the_summary_lines_are_logged) {
    log_capture log;
    { const auto_initializer services; }
    EXPECT_EQ(info_texts(log),
              (std::vector<std::string>{"All systems initialized.\n", "All systems shut down.\n"}));
}

// "three" fails, so "four" never starts. "two" and "one" are stopped in reverse, the success
// summary is never logged, and the uninitialize lines still are.
TEST(auto_init, a_failed_start_stops_the_services_already_started) {
    std::vector<std::string> journal;
    const journal_service one("one", 1, journal, "a");
    const journal_service two("two", 2, journal, "b");
    journal_service three("three", 3, journal, "c");
    const journal_service four("four", 4, journal, "d");
    three.fail_start = true;
    log_capture log;
    // The exception leaves the constructor, so the initializer never exists and cleanup has to
    // happen inside construction.
    EXPECT_THROW(auto_initializer(), error);
    EXPECT_EQ(journal, (std::vector<std::string>{"start a", "start b", "stop b", "stop a"}));
    EXPECT_FALSE(log.has(log_level::info, "All systems initialized.\n"));
    EXPECT_TRUE(log.has(log_level::info, "Uninitializing two..."));

    journal.clear();
    // Once the failure is cleared, all four services run again, showing that the failed run left
    // every registration in place.
    three.fail_start = false;
    { const auto_initializer services; }
    EXPECT_EQ(journal, (std::vector<std::string>{"start a", "start b", "start c", "start d", "stop d",
                                                 "stop c", "stop b", "stop a"}));
}

TEST(auto_init, a_service_that_goes_away_leaves_the_others_registered) {
    std::vector<std::string> journal;
    const journal_service stays("stays", 1, journal, "s");
    auto goes = std::make_unique<journal_service>("goes", 2, journal, "g");
    // Destroying "goes" before the run must unregister it, so only "s" appears.
    goes.reset();
    log_capture log;
    { const auto_initializer services; }
    EXPECT_EQ(journal, (std::vector<std::string>{"start s", "stop s"}));
}

} // namespace
} // namespace corvane
