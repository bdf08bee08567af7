#include "audio/device.h"
#include "audio/device_settings.h"

#include "isong_test_support.h"
#include "support/log_capture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace corvane::audio {
namespace {

// Through a real output: the stream's setters reach the song while the audio thread plays
// it, and the events it raises come back through the stream.
TEST(IsongDevice, ParametersGoInAndEventsComeOut) {
    const corvane::test::sdl_audio audio("dummy");
    // Every stream operation logs its locking at dbg.
    const corvane::test::log_capture quiet;
    device d;
    d.open(device_settings{});
    ASSERT_TRUE(d.backend);
    const stream_ptr s = d.play(
        clip_ptr(test::song_of(":top: event tick if go; event calm if variant:calm; wait 480; jump top;")));
    ASSERT_TRUE(s);
    s->set_parameter("go", 1);
    s->set_parameter("variant", qstring("calm"));
    s->unpause();
    d.backend->pause(false);
    std::vector<qstring> events;
    // Each pass raises both; about 100 passes a second.
    for (int step = 0; step < 2000 && events.size() < 6; ++step) {
        const std::vector<qstring> more = s->read_events();
        events.insert(events.end(), more.begin(), more.end());
        SDL_Delay(2);
    }
    s->stop();
    ASSERT_GE(events.size(), 6u);
    for (std::size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i], qstring(i % 2 == 0 ? "tick" : "calm")) << i;
}

} // namespace
} // namespace corvane::audio
