/*
 * Tests display against fake drivers registered next to the real opengl2 and software drivers. A
 * global driver_script, reset before each test, tells the factories which driver and scale pairs
 * fail. It also records every factory call and each destruction. Each fake_driver records the
 * calls it receives, and fake_driver::current points at the live one. The tests cover driver and
 * scale fallback on open, reusing or replacing the driver on reopen, and how draws are scaled and
 * shifted by the margins. They also cover how long native bitmap copies live, the flags and limits
 * of created windows, and the process-wide caching of the desktop resolution.
 */
#include "brightloom/display.h"

#include "brightloom/bitmap.h"
#include "brightloom/display_impl.h"
#include "brightloom/driver.h"
#include "brightloom/exception.h"
#include "brightloom/native_bitmap.h"
#include "brightloom/opengl2_display_impl.h"
#include "brightloom/sw_driver.h"
#include "brightloom/window.h"

#include "support/dummy_video.h"
#include "support/log_capture.h"

#include <SDL.h>
#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace corvane::brightloom {
namespace {

using corvane::test::log_capture;
using v2 = vector<int, 2>;

// What the test drivers do, set by each test.
struct driver_script {
    // (driver, scale) pairs whose factory throws brightloom::exception.
    std::set<std::pair<std::string, int>> failing;
    // A driver whose factory throws an error of another kind.
    std::string throws_other;
    // Makes each fake open a real SDL window through create_window, throwing brightloom's
    // exception if none comes back, so window tests have something to query.
    bool with_window = false;
    // Clipped quads are recorded rather than drawn through the default.
    bool record_clips = false;
    // Every factory call in order as (driver name, scale), appended before any failure is thrown;
    // the real drivers never appear here.
    std::vector<std::pair<std::string, int>> attempts;
    // Counts fake_driver destructor runs, showing whether the display released or kept its driver.
    int destroyed = 0;
};

// Global because a registered factory receives only the settings, so the script cannot be passed
// in.
driver_script script;

// One render_quad call as the driver received it, after the display's scaling and shifting.
struct quad_call {
    vertex_quad vertices;
    native_bitmap* texture;
    render_style style;
};

class fake_driver : public display_impl {
public:
    explicit fake_driver(const display_settings& s) : display_impl(s) {
        // Uses the settings held by display_impl, the ones the factory was given, so the window
        // reflects the calibrated scale and window size.
        if (script.with_window && !(window = create_window(settings, 0)))
            BOOST_THROW_EXCEPTION(exception());
        // Set only after a window was obtained, so a throwing constructor leaves current
        // unchanged.
        current = this;
    }
    ~fake_driver() override {
        ++script.destroyed;
        // Cleared so tests can see that no fake is live after the display lets go of it.
        current = nullptr;
    }

    void dimensions_changed() override { ++changes; }
    native_bitmap* create_native_bitmap(const bitmap* source) override {
        // Counted so tests can tell a reused native copy from a newly made one.
        ++natives_made;
        return new native_bitmap(source->get_data(), this);
    }
    void render_quad(const vertex_quad& vertices, native_bitmap* texture,
                     const render_style& style) override {
        quads.push_back({vertices, texture, style});
    }
    void render_clipped_quad(const vertex_quad& vertices, native_bitmap* texture, const render_style& style,
                             const box<int, 2>& clip) override {
        // With record_clips set, only the clip box is kept and nothing is drawn. Otherwise the
        // base class handles it, which warns and draws the quad unclipped.
        if (script.record_clips)
            clips.push_back(clip);
        else
            display_impl::render_clipped_quad(vertices, texture, style, clip);
    }
    void update() override { ++updates; }
    void clear_buffers(buffer_bits::type bits) override { cleared.push_back(bits); }
    // A fixed 3 × 2 result lets tests recognise that the screenshot came from this driver.
    bitmap capture_screenshot() override { return bitmap(3, 2); }
    void render_reflection(box<int, 2> area, int line) override { reflections.emplace_back(area, line); }

    static fake_driver* current;

    int changes = 0;
    int natives_made = 0;
    int updates = 0;
    std::vector<quad_call> quads;
    std::vector<box<int, 2>> clips;
    std::vector<buffer_bits::type> cleared;
    std::vector<std::pair<box<int, 2>, int>> reflections;
};

fake_driver* fake_driver::current = nullptr;

display_impl* make_driver(const char* name, const display_settings& s) {
    // Recorded first, so failed attempts are listed too.
    script.attempts.emplace_back(name, s.scale);
    // The display must write the candidate's name into the settings before calling its factory.
    EXPECT_EQ(s.driver, name);
    // A non-brightloom error, which the display is expected to let through at once without trying
    // other drivers.
    if (script.throws_other == name)
        throw std::runtime_error("not a driver failure");
    if (script.failing.count({name, s.scale}))
        BOOST_THROW_EXCEPTION(exception());
    return new fake_driver(s);
}

display_impl* make_opengl2(const display_settings& s) {
    return make_driver("test_opengl2", s);
}
display_impl* make_software(const display_settings& s) {
    return make_driver("test_software", s);
}

// Named apart from the real drivers, which the registry holds as well; the display's
// fallback, "software", is always the real one.
const driver opengl2_entry(&make_opengl2, "test_opengl2");
const driver software_entry(&make_software, "test_software");

// Every test here runs on SDL's dummy video driver, whose desktop is 1024 x 768.
class DisplayTest : public testing::Test {
protected:
    void SetUp() override {
        corvane::test::use_dummy_video();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // Resets the script so failures and counters from an earlier test never leak into this
        // one.
        script = driver_script();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    // Fixed-size settings at scale 1 on the given driver.
    static display_settings window(v2 size, const char* driver_name = "test_opengl2") {
        display_settings s(size);
        s.driver = driver_name;
        return s;
    }
    // Calibrates to scale 3 on the dummy desktop, with margins 32 and 24.
    static display_settings small_full_screen(const char* driver_name = "test_opengl2") {
        display_settings s = window({320, 240}, driver_name);
        s.full_screen = true;
        return s;
    }
    static void fail_everywhere(const std::string& name) {
        // Scales 1 to 4 cover every scale these tests calibrate to, so the driver cannot open at
        // all.
        for (int n = 1; n <= 4; ++n)
            script.failing.insert({name, n});
    }
};

using attempts = std::vector<std::pair<std::string, int>>;

TEST_F(DisplayTest, RegistryListsDriversHeadFirst) {
    // Four names: the two real drivers plus the two test entries. Each later registration appears
    // before the one above it in both pairs.
    const boost::container::vector<std::string> names = get_drivers();
    ASSERT_EQ(names.size(), 4u);
    const auto at = [&](const char* name) {
        return std::find(names.begin(), names.end(), name) - names.begin();
    };
    EXPECT_LT(at("software"), at("opengl2"));
    EXPECT_LT(at("test_software"), at("test_opengl2"));
    EXPECT_EQ(driver::first()->name, names.front());
    const boost::container::vector<driver*> all = driver::find_all();
    ASSERT_EQ(all.size(), 4u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->name, names[i]);
        // The list order matches the registry's next links, and the last entry ends the chain with
        // null.
        EXPECT_EQ(all[i]->next, i + 1 < all.size() ? all[i + 1] : nullptr);
    }
    EXPECT_EQ(driver::find("test_opengl2"), &opengl2_entry);
    // Lookup is by exact, case-sensitive name, and an empty name finds nothing.
    EXPECT_EQ(driver::find("OpenGL2"), nullptr);
    EXPECT_EQ(driver::find(""), nullptr);
}

// The real drivers are in the registry, under their own names.
TEST_F(DisplayTest, BuiltInDriversAreRegistered) {
    ASSERT_NE(driver::find("opengl2"), nullptr);
    ASSERT_NE(driver::find("software"), nullptr);
    EXPECT_EQ(driver::find("opengl2")->factory, &create_opengl2_display);
    EXPECT_EQ(driver::find("software")->factory, &create_sw_display);
}

// SDL's dummy video driver has no OpenGL: "opengl2" fails to open its window and the
// display ends with the software driver.
TEST_F(DisplayTest, OpenGlFallsBackToSoftwareWithoutOpenGl) {
    log_capture log;
    display d;
    d.open(window({640, 480}, "opengl2"));
    // The failed window produces exactly one error line before the fallback succeeds.
    EXPECT_EQ(log.texts(log_level::error), std::vector<std::string>{"Failed to open window."});
    ASSERT_TRUE(d.is_open());
    EXPECT_EQ(d.get_settings().driver, "software");
    EXPECT_EQ(d.get_dimensions(), v2(640, 480));
    EXPECT_NE(d.get_state_flags() & display::shown, 0u);
}

TEST_F(DisplayTest, OpenFallsBackAcrossScalesThenDrivers) {
    fail_everywhere("test_opengl2");
    display d;
    d.open(small_full_screen());
    // 320 × 240 full screen calibrates to scale 3. Each lower scale is tried on the same driver
    // before the real software driver takes over, and it opens at the calibrated scale 3.
    EXPECT_EQ(script.attempts, (attempts{{"test_opengl2", 3}, {"test_opengl2", 2}, {"test_opengl2", 1}}));
    ASSERT_TRUE(d.is_open());
    const display_settings& s = d.get_settings();
    EXPECT_EQ(s.driver, "software");
    EXPECT_EQ(s.scale, 3);
    EXPECT_EQ(s.window_size, v2(1024, 768));
    EXPECT_EQ(s.dimensions, v2(320, 240));
    // 960 × 720 on the 1024 × 768 desktop leaves 64 × 48, hence margins 32 and 24.
    EXPECT_EQ(s.margins, make_box(-32, -24, 32, 24));
    EXPECT_EQ(d.get_dimensions(), v2(320, 240));
}

TEST_F(DisplayTest, OpenTriesLowerScalesBeforeTheNextDriver) {
    script.failing = {{"test_opengl2", 3}, {"test_opengl2", 2}};
    display d;
    d.open(small_full_screen());
    EXPECT_EQ(script.attempts, (attempts{{"test_opengl2", 3}, {"test_opengl2", 2}, {"test_opengl2", 1}}));
    EXPECT_EQ(d.get_settings().driver, "test_opengl2");
    EXPECT_EQ(d.get_settings().scale, 1);
    // The margins stay those of the scale-3 calibration even though the driver opened at scale 1.
    EXPECT_EQ(d.get_settings().margins, make_box(-32, -24, 32, 24));
}

TEST_F(DisplayTest, CandidatesAreTheConfiguredDriverThenSoftware) {
    const struct {
        const char* configured;
        attempts expected;
        const char* opened;
    } cases[] = {
        {"test_opengl2", {{"test_opengl2", 1}}, "test_opengl2"},
        {"", {}, "software"},
        {"vulkan", {}, "software"},
        {"software", {}, "software"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.configured);
        script.attempts.clear();
        display d;
        d.open(window({640, 480}, k.configured));
        EXPECT_EQ(script.attempts, k.expected);
        EXPECT_EQ(d.get_settings().driver, k.opened);
    }

    script.attempts.clear();
    // A failing test_software is tried once and then replaced by the real software driver under
    // the same name.
    fail_everywhere("test_software");
    display d;
    d.open(window({640, 480}, "test_software"));
    EXPECT_EQ(script.attempts, (attempts{{"test_software", 1}}));
    EXPECT_EQ(d.get_settings().driver, "software");
}

TEST_F(DisplayTest, OpenThrowsWhenNothingOpens) {
    fail_everywhere("test_opengl2");
    // Without a video driver the software driver gets no window either (SDL would start
    // its video subsystem again for a new window, and fails to).
    get_desktop_resolution();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    setenv("SDL_VIDEODRIVER", "no_such_driver", 1);
    display d;
    EXPECT_THROW(d.open(window({640, 480})), exception);
    // Restores video so TearDown can quit the subsystem again.
    corvane::test::use_dummy_video();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_EQ(script.attempts, (attempts{{"test_opengl2", 1}}));
    // A display that never opened throws on get_settings and reports zero dimensions and flags.
    // Its screenshot is empty, and draws and update do nothing, not even making a native copy.
    EXPECT_FALSE(d.is_open());
    EXPECT_THROW(d.get_settings(), exception);
    EXPECT_EQ(d.get_dimensions(), v2(0, 0));
    EXPECT_EQ(d.get_state_flags(), 0u);
    EXPECT_TRUE(!d.capture_screenshot());
    const bitmap b(2, 2);
    d.render_bitmap(b, make_box(0, 0, 2, 2), make_box(0, 0, 2, 2), render_style());
    d.render_rect(0, boost::optional<box<float, 2>>(), render_style());
    d.render_quad(vertex_quad(), &b, render_style());
    d.update();
    EXPECT_EQ(b.get_native(), nullptr);
}

TEST_F(DisplayTest, OtherErrorsLeaveOpenAtOnce) {
    script.throws_other = "test_opengl2";
    display d;
    // The non-brightloom error escapes open after one attempt and leaves the display closed.
    EXPECT_THROW(d.open(window({640, 480})), std::runtime_error);
    EXPECT_EQ(script.attempts, (attempts{{"test_opengl2", 1}}));
    EXPECT_FALSE(d.is_open());
}

TEST_F(DisplayTest, NoScaleMeansNoDisplay) {
    display d;
    d.open(window({640, 480}));
    display_settings no_scale = window({640, 480});
    no_scale.scale = 0;
    // A scale of 0 throws without trying any driver, and the previously opened driver is
    // destroyed, so the display ends closed.
    EXPECT_THROW(d.open(no_scale), exception);
    EXPECT_FALSE(d.is_open());
    EXPECT_EQ(script.attempts, (attempts{{"test_opengl2", 1}}));
    EXPECT_EQ(script.destroyed, 1);
}

TEST_F(DisplayTest, EqualSettingsReuseTheDriver) {
    display d;
    d.open(window({640, 480}));
    const bitmap b(4, 4);
    d.render_bitmap(b, make_box(0, 0, 4, 4), make_box(0, 0, 4, 4), render_style());
    native_bitmap* copy = b.get_native();
    ASSERT_NE(copy, nullptr);
    fake_driver* driver = fake_driver::current;
    const int changes = driver->changes;

    log_capture log;
    d.open(window({640, 480}));
    // Reopening with equal settings still calibrates, which logs its three lines. It then keeps
    // the same driver, notifies it of a dimension change once, and keeps the bitmap's native copy.
    EXPECT_EQ(log.texts().size(), 3u);
    EXPECT_EQ(log.texts()[0].rfind("Calibrating display settings", 0), 0u);
    EXPECT_EQ(fake_driver::current, driver);
    EXPECT_EQ(driver->changes, changes + 1);
    EXPECT_EQ(b.get_native(), copy);
    EXPECT_EQ(script.attempts.size(), 1u);
}

TEST_F(DisplayTest, AnotherDriverNameReplacesTheDriverAndItsCopies) {
    display d;
    d.open(window({640, 480}));
    const bitmap b(4, 4);
    d.render_bitmap(b, make_box(0, 0, 4, 4), make_box(0, 0, 4, 4), render_style());
    ASSERT_NE(b.get_native(), nullptr);
    // A different driver name destroys the old driver, and with it the native copies it made.
    d.open(window({640, 480}, "test_software"));
    EXPECT_EQ(script.destroyed, 1);
    EXPECT_EQ(b.get_native(), nullptr);
    EXPECT_EQ(d.get_settings().driver, "test_software");
}

TEST_F(DisplayTest, WindowChangesAreAppliedInPlace) {
    script.with_window = true;
    display d;
    display_settings first = window({640, 480});
    first.title = "A";
    d.open(first);
    fake_driver* driver = fake_driver::current;
    ASSERT_NE(driver->window, nullptr);
    const bitmap b(4, 4);
    d.render_bitmap(b, make_box(0, 0, 4, 4), make_box(0, 0, 4, 4), render_style());

    display_settings second = window({800, 600});
    second.title = "B";
    log_capture log;
    // A new size and title are applied to the existing window: same driver, window 800 × 600 at
    // scale 1, title changed.
    d.open(second);
    EXPECT_TRUE(log.contains("Reopening display..."));
    EXPECT_TRUE(log.contains("Setting window title to \"B\"."));
    EXPECT_TRUE(log.contains("Successfully reopened display."));
    EXPECT_EQ(fake_driver::current, driver);
    v2 size;
    SDL_GetWindowSize(driver->window, &size.x, &size.y);
    EXPECT_EQ(size, v2(800, 600));
    EXPECT_STREQ(SDL_GetWindowTitle(driver->window), "B");
    EXPECT_EQ(d.get_settings().window_size, v2(800, 600));

    display_settings full = second;
    full.full_screen = true;
    // Switching full screen on and off is also done on the same window, keeping the native copy
    // and making no new factory call.
    d.open(full);
    EXPECT_EQ(fake_driver::current, driver);
    EXPECT_NE(SDL_GetWindowFlags(driver->window) & SDL_WINDOW_FULLSCREEN, 0u);
    d.open(second);
    EXPECT_EQ(fake_driver::current, driver);
    EXPECT_EQ(SDL_GetWindowFlags(driver->window) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_NE(b.get_native(), nullptr);
    EXPECT_EQ(script.attempts.size(), 1u);

    display_settings resizable = second;
    resizable.set_resizable(true);
    log.lines.clear();
    // Resizability cannot be changed in place, so a second factory call creates a new driver and
    // the old native copies are dropped.
    d.open(resizable);
    EXPECT_TRUE(log.contains("Failed: cannot toggle resizable state."));
    EXPECT_EQ(script.attempts.size(), 2u);
    EXPECT_EQ(b.get_native(), nullptr);
}

TEST_F(DisplayTest, DrawsAreScaledAndShiftedByTheMargins) {
    display d;
    d.open(small_full_screen());
    ASSERT_EQ(d.get_settings().scale, 3);
    fake_driver& driver = *fake_driver::current;
    // The margins in 16.16 fixed point, the unit vertex coordinates use.
    const int shift_x = 32 << 16, shift_y = 24 << 16;

    const bitmap b(4, 4);
    d.render_bitmap(b, make_box(1.0f, 2.0f, 3.0f, 4.0f), make_box(0.0f, 1.0f, 2.0f, 3.0f), render_style());
    d.render_bitmap(b, make_box(1, 2, 3, 4), make_box(0, 1, 2, 3), render_style());
    ASSERT_EQ(driver.quads.size(), 2u);
    EXPECT_EQ(driver.natives_made, 1);
    EXPECT_EQ(driver.quads[0].texture, b.get_native());
    // Destination (1, 2)–(3, 4) times scale 3 is (3, 6)–(9, 12); plus margins 32 and 24 it becomes
    // (35, 30)–(41, 36). The source box passes through unchanged.
    EXPECT_EQ(driver.quads[0].vertices, rects_to_vertices(make_box(35.0f, 30.0f, 41.0f, 36.0f),
                                                          make_box(0.0f, 1.0f, 2.0f, 3.0f), render_style()));
    // The int and float overloads draw the same quad, and the bitmap's native copy is made once
    // and reused.
    EXPECT_EQ(driver.quads[1].vertices, driver.quads[0].vertices);

    // A destination or source of zero width or height draws nothing.
    d.render_bitmap(b, make_box(1, 2, 1, 4), make_box(0, 1, 2, 3), render_style());
    d.render_bitmap(b, make_box(1, 2, 3, 4), make_box(0, 1, 2, 1), render_style());
    EXPECT_EQ(driver.quads.size(), 2u);

    driver.quads.clear();
    render_style style;
    style.set_color_transform(1, color_transform(0, 0xFFFFFF, 0));
    d.render_rect(0x80FF0000u, boost::optional<box<float, 2>>(), style);
    d.render_rect(0x00FF00u, boost::optional<box<int, 2>>(make_box(0, 0, 1, 1)), render_style());
    ASSERT_EQ(driver.quads.size(), 2u);
    EXPECT_EQ(driver.quads[0].texture, nullptr);
    // With no area given, the fill covers the whole 320 × 240 picture: 0..960 and 0..720 shifted
    // by the margins.
    EXPECT_EQ(driver.quads[0].vertices, (vertex_quad{{{32 << 16, 24 << 16, 0, 0},
                                                      {992 << 16, 24 << 16, 0, 0},
                                                      {992 << 16, 744 << 16, 0, 0},
                                                      {32 << 16, 744 << 16, 0, 0}}}));
    // The fill's colour tints both transforms; its transparency byte does nothing.
    EXPECT_EQ(driver.quads[0].style.alpha, 255);
    EXPECT_EQ(driver.quads[0].style.color_transforms[0], color_transform(0xFF0000, 0, 0));
    EXPECT_EQ(driver.quads[0].style.color_transforms[1],
              color_transform(0xFF0000, 0, 0) * color_transform(0, 0xFFFFFF, 0));
    // The 1 × 1 rect's far corner is (1 × 3 + 32, 1 × 3 + 24) = (35, 27).
    EXPECT_EQ(driver.quads[1].vertices[2], (basic_vertex<int>{35 << 16, 27 << 16, 0, 0}));

    driver.quads.clear();
    const vertex_quad q{{{1 << 16, 2 << 16, 5, 6},
                         {2 << 16, 2 << 16, 7, 6},
                         {2 << 16, 3 << 16, 7, 8},
                         {1 << 16, 3 << 16, 5, 8}}};
    d.render_quad(q, &b, render_style());
    log_capture log;
    d.render_clipped_quad(q, nullptr, render_style(), make_box(0, 0, 10, 10));
    // The base class's clipped draw warns once and falls back to an unclipped quad.
    EXPECT_EQ(log.texts(log_level::warning), std::vector<std::string>{"Clipping not implemented yet."});
    ASSERT_EQ(driver.quads.size(), 2u);
    EXPECT_EQ(driver.quads[0].texture, b.get_native());
    // Quad positions are scaled by 3 and shifted; texture coordinates 5..7 and 6..8 pass through
    // untouched.
    EXPECT_EQ(driver.quads[0].vertices[0],
              (basic_vertex<int>{(3 << 16) + shift_x, (6 << 16) + shift_y, 5, 6}));
    EXPECT_EQ(driver.quads[0].vertices[2],
              (basic_vertex<int>{(6 << 16) + shift_x, (9 << 16) + shift_y, 7, 8}));
    EXPECT_EQ(driver.quads[1].texture, nullptr);
    EXPECT_EQ(driver.quads[1].vertices, driver.quads[0].vertices);

    d.render_reflection(make_box(0, 10, 320, 20), 10);
    ASSERT_EQ(driver.reflections.size(), 1u);
    EXPECT_EQ(driver.reflections[0].first, make_box(32, 54, 992, 84));
    EXPECT_EQ(driver.reflections[0].second, 54);
}

// The clip box travels with the quad: a driver that clips gets both in window pixels.
TEST_F(DisplayTest, ClipBoxesAreScaledAndShiftedLikeQuads) {
    script.record_clips = true;
    display d;
    d.open(small_full_screen());
    d.render_clipped_quad(vertex_quad(), nullptr, render_style(), make_box(0, 0, 10, 10));
    // (0, 0)–(10, 10) times 3 plus (32, 24) gives (32, 24)–(62, 54), and nothing reaches
    // render_quad.
    EXPECT_EQ(fake_driver::current->clips, (std::vector<box<int, 2>>{make_box(32, 24, 62, 54)}));
    EXPECT_TRUE(fake_driver::current->quads.empty());
}

TEST_F(DisplayTest, NativeCopiesLiveUntilThePixelsOrTheDriverChange) {
    display d;
    d.open(window({640, 480}));
    fake_driver& driver = *fake_driver::current;
    bitmap b(2, 2);
    // The native copy is made on the first draw of a bitmap.
    d.render_bitmap(b, make_box(0, 0, 2, 2), make_box(0, 0, 2, 2), render_style());
    EXPECT_EQ(driver.natives_made, 1);
    // Writing a pixel drops the copy, so the next draw makes a second one.
    b[v2(0, 0)] = 0;
    EXPECT_EQ(b.get_native(), nullptr);
    d.render_bitmap(b, make_box(0, 0, 2, 2), make_box(0, 0, 2, 2), render_style());
    EXPECT_EQ(driver.natives_made, 2);
    // Closing destroys the driver and drops every copy it made.
    d.close();
    EXPECT_FALSE(d.is_open());
    EXPECT_EQ(b.get_native(), nullptr);
    EXPECT_EQ(script.destroyed, 1);
}

TEST_F(DisplayTest, FramesBuffersAndScreenshotsGoToTheDriver) {
    display d;
    d.open(window({640, 480}));
    fake_driver& driver = *fake_driver::current;
    d.clear_buffers(buffer_bits::type(buffer_bits::color_buffer | buffer_bits::light_map));
    d.update();
    // The bit mask reaches the driver unchanged: colour plus light map is 5.
    EXPECT_EQ(driver.cleared, std::vector<buffer_bits::type>{buffer_bits::type(5)});
    EXPECT_EQ(driver.updates, 1);
    EXPECT_EQ(d.capture_screenshot().get_dimensions(), v2(3, 2));
}

TEST_F(DisplayTest, ResizingFollowsTheWindow) {
    script.with_window = true;
    display d;
    display_settings s = window({320, 240});
    s.scale = 2;
    d.open(s);
    fake_driver& driver = *fake_driver::current;
    v2 size;
    SDL_GetWindowSize(driver.window, &size.x, &size.y);
    // At scale 2 the 320 × 240 picture gets a 640 × 480 window.
    EXPECT_EQ(size, v2(640, 480));

    log_capture log;
    // resize takes picture dimensions; the window becomes them times the scale, 800 × 600.
    d.resize(v2(400, 300));
    EXPECT_TRUE(log.contains("Resizing to (400, 300)"));
    SDL_GetWindowSize(driver.window, &size.x, &size.y);
    EXPECT_EQ(size, v2(800, 600));
    EXPECT_EQ(d.get_settings().window_size, v2(800, 600));
    EXPECT_EQ(d.get_dimensions(), v2(400, 300));

    const int changes = driver.changes;
    SDL_SetWindowSize(driver.window, 700, 500);
    // After an outside change to 700 × 500, update_dimensions divides by the scale to get 350 ×
    // 250. It updates the window size and notifies the driver once; a second call with nothing
    // changed does not notify again.
    d.update_dimensions();
    EXPECT_EQ(d.get_dimensions(), v2(350, 250));
    EXPECT_EQ(d.get_settings().window_size, v2(700, 500));
    EXPECT_FALSE(d.get_settings().full_screen);
    EXPECT_EQ(driver.changes, changes + 1);
    d.update_dimensions();
    EXPECT_EQ(driver.changes, changes + 1);
}

TEST_F(DisplayTest, WindowStateTitleGammaAndIcon) {
    script.with_window = true;
    display d;
    // The display registers itself as the instance as soon as it is constructed.
    EXPECT_EQ(display::get_ptr(), &d);
    // Setting a title before open, with no window yet, must not fail.
    d.set_title("quiet");
    d.open(window({640, 480}));
    SDL_Window* w = fake_driver::current->window;
    EXPECT_NE(d.get_state_flags() & display::shown, 0u);

    log_capture log;
    d.set_title("Ilsea's Quest");
    // With a window, the title change is logged once and applied to the SDL window.
    EXPECT_EQ(log.texts(), std::vector<std::string>{"Setting window title to \"Ilsea's Quest\"..."});
    EXPECT_STREQ(SDL_GetWindowTitle(w), "Ilsea's Quest");
    // Gamma, icon and restore are only exercised here; nothing is checked about their effect.
    d.set_gamma(1.2f);
    bitmap icon(2, 2);
    icon[v2(1, 1)] = 0x00FF0000;
    d.set_icon(icon);
    d.restore();
}

TEST_F(DisplayTest, InstancePointerFollowsTheDisplay) {
    {
        display d;
        EXPECT_EQ(display::get_ptr(), &d);
    }
    // Destroying the display clears the instance pointer.
    EXPECT_EQ(display::get_ptr(), nullptr);
}

TEST_F(DisplayTest, CreateWindowChoosesFullScreenKindAndLimits) {
    EXPECT_EQ(get_desktop_resolution(), v2(1024, 768));

    log_capture log;
    display_settings fixed(640, 480);
    fixed.window_size = v2(640, 480);
    fixed.title = "fixed";
    SDL_Window* w = create_window(fixed, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(log.texts(log_level::info), std::vector<std::string>{"Creating window \"fixed\"..."});
    // Fixed settings in a window get neither the resizable nor a full-screen flag.
    EXPECT_EQ(SDL_GetWindowFlags(w) & (SDL_WINDOW_RESIZABLE | SDL_WINDOW_FULLSCREEN_DESKTOP), 0u);
    SDL_DestroyWindow(w);

    display_settings resizable;
    resizable.set_dimensions(v2(100, 50), v2(200, 100), v2(400, 300));
    resizable.scale = 2;
    resizable.window_size = v2(400, 200);
    w = create_window(resizable, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(SDL_GetWindowFlags(w) & SDL_WINDOW_RESIZABLE, 0u);
    v2 limit;
    SDL_GetWindowMinimumSize(w, &limit.x, &limit.y);
    // Window limits are the picture limits times the scale: 100 × 50 and 400 × 300 at scale 2 give
    // 200 × 100 and 800 × 600.
    EXPECT_EQ(limit, v2(200, 100));
    SDL_GetWindowMaximumSize(w, &limit.x, &limit.y);
    EXPECT_EQ(limit, v2(800, 600));
    SDL_DestroyWindow(w);

    display_settings desktop = fixed;
    desktop.full_screen = true;
    desktop.window_size = v2(1024, 768);
    w = create_window(desktop, 0);
    ASSERT_NE(w, nullptr);
    // A full-screen window exactly the desktop's size uses SDL's desktop full-screen mode.
    EXPECT_EQ(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP, unsigned(SDL_WINDOW_FULLSCREEN_DESKTOP));
    SDL_DestroyWindow(w);

    display_settings exclusive = desktop;
    exclusive.window_size = v2(800, 600);
    w = create_window(exclusive, 0);
    ASSERT_NE(w, nullptr);
    // Any other size uses exclusive full screen. Masking with the desktop flag leaves only its
    // plain full-screen bit.
    EXPECT_EQ(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP, unsigned(SDL_WINDOW_FULLSCREEN));
    SDL_DestroyWindow(w);
}

// The resolution is cached for the whole process, so this runs in a fresh one.
TEST(DesktopResolution, AskedOnceAlsoAfterAFailure) {
    // The threadsafe style runs the body in a freshly started process, where no resolution has
    // been cached yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool ok = true;
            {
                log_capture log;
                ok = ok && get_desktop_resolution() == v2(640, 480);
                ok = ok && log.texts(log_level::error).size() == 1 &&
                     log.texts(log_level::error)[0].rfind("Error getting desktop display mode: ", 0) == 0 &&
                     log.texts(log_level::error)[0].size() > 36;
                corvane::test::use_dummy_video();
                ok = ok && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
                ok =
                    ok && get_desktop_resolution() == v2(640, 480) && log.texts(log_level::error).size() == 1;
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
            }
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(SdlRect, ConvertsBothWays) {
    // Corners (3, 4) and (10, 6) become x 3, y 4, width 7 and height 2; converting back restores
    // the box, and a null rect gives no box.
    const SDL_Rect r = as_sdl_rect(make_box(3, 4, 10, 6));
    EXPECT_EQ(r.x, 3);
    EXPECT_EQ(r.y, 4);
    EXPECT_EQ(r.w, 7);
    EXPECT_EQ(r.h, 2);
    EXPECT_EQ(from_sdl_rect(&r), (boost::optional<box<int, 2>>(make_box(3, 4, 10, 6))));
    EXPECT_FALSE(from_sdl_rect(nullptr));
}

TEST(BrightloomException, IsAnEngineError) {
    const exception e;
    // The message is the type's name, and the type derives from the engine's error class.
    EXPECT_STREQ(e.what(), "brightloom::exception");
    EXPECT_NE(dynamic_cast<const error*>(&e), nullptr);
}

} // namespace
} // namespace corvane::brightloom
