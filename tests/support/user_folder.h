#pragma once

#include "support/temp_folder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <type_traits>

namespace corvane::test {

// A test whose preference folders lie below a fresh temporary folder: the media library
// finds them below XDG_DATA_HOME, which points there while the test lives.
class user_folder_test : public ::testing::Test, public temp_folder {
protected:
    user_folder_test() {
        const char* const previous = std::getenv("XDG_DATA_HOME");
        if (previous)
            previous_ = previous;
        setenv("XDG_DATA_HOME", folder().c_str(), 1);
    }
    ~user_folder_test() override {
        if (previous_)
            setenv("XDG_DATA_HOME", previous_->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

    // The per-user folder is fixed once per process, so the check runs in a freshly started
    // copy of this test program, which leaves by exit and so cleans up first. The check
    // either returns whether it passed or reports through the EXPECT macros.
    template <typename Check> void in_fresh_process(Check check) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(std::exit(clean_up_after(check) ? 0 : 1), ::testing::ExitedWithCode(0), "");
    }

private:
    // The child's own failures do not reach the parent; they are written to standard
    // error, which the parent shows when the child fails.
    template <typename Check> bool clean_up_after(Check check) {
        ::testing::TestPartResultArray failures;
        bool ok = true;
        {
            const ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            if constexpr (std::is_void_v<decltype(check())>)
                check();
            else
                ok = check();
        }
        for (int i = 0; i < failures.size(); ++i) {
            const ::testing::TestPartResult& result = failures.GetTestPartResult(i);
            if (!result.failed())
                continue;
            std::cerr << result.file_name() << ":" << result.line_number() << ": " << result.message()
                      << "\n";
            ok = false;
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder(), ignored);
        return ok;
    }

    std::optional<std::string> previous_;
};

} // namespace corvane::test
