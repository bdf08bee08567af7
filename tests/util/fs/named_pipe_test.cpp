#include "support/named_pipe.h"

#include "fs_test_support.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace corvane::fs {
namespace {

using NamedPipe = testing::temp_folder_test;

// The judge of the pipe tests: work that opens the pipe the usual way waits, is let go and
// is said to have waited; work that never opens it is no wait, however slowly it runs (a
// loaded machine under the sanitizers).
TEST_F(NamedPipe, AReaderThatWaitsIsLetGoAndSaidToHaveWaited) {
    const corvane::test::named_pipe pipe(at("pipe"));
    EXPECT_TRUE(pipe.waits_for_a_writer([this] { std::ifstream in(at("pipe")); }));
}

TEST_F(NamedPipe, SlowWorkThatNeverOpensThePipeIsNoWait) {
    const corvane::test::named_pipe pipe(at("pipe"));
    EXPECT_FALSE(pipe.waits_for_a_writer([] { std::this_thread::sleep_for(std::chrono::milliseconds(2500)); }));
}

} // namespace
} // namespace corvane::fs
