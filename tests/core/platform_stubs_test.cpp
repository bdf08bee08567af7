/*
 * Checks that the linked steam and http_thread do nothing: steam reports itself absent and keeps
 * no achievement or stat, and an upload thread is never busy after a post.
 */
#include "core/http_thread.h"
#include "core/steam.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(platform_stubs, steam_reports_itself_absent_and_keeps_nothing) {
    EXPECT_FALSE(steam::is_available());
    EXPECT_FALSE(steam::is_storage_available());
    steam::unlock_achievement("found_the_key");
    EXPECT_FALSE(steam::achievement_unlocked("found_the_key"));
    steam::lock_achievement("found_the_key");
    steam::set_stat("kills", 12);
    EXPECT_EQ(steam::get_stat("kills"), 0);
    steam::activate_overlay();
    EXPECT_FALSE(steam::is_overlay_active());
    steam::update();
    steam::sync();
}

TEST(platform_stubs, the_http_thread_is_never_busy) {
    http_thread uploads;
    uploads.post_file("http://localhost/upload", "log.txt");
    // Polls are capped at 1000 so a busy thread fails the test instead of hanging it.
    int waited = 0;
    while (uploads.is_busy() && waited < 1000)
        ++waited;
    EXPECT_EQ(waited, 0);
    uploads.finish();
}

} // namespace
} // namespace corvane
