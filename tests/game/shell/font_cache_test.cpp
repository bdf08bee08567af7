/*
 * Tests for get_font, which loads fonts by name and pixel size from the fonts folder of the
 * resource archives and returns one shared font per name and size. Names without a full stop are
 * 8x8 font files, loaded as small_font at size 8 and as large_font at size 16. Names with a full
 * stop are outline font files loaded as freetype_font. The FontCache fixture packs the shared
 * archive once, then starts a dummy video driver and an sdl_system for each test; the last test
 * checks that the cache empties as that system shuts down.
 */
#include "game/shell/font_cache.h"

#include "game/shell/data_files.h"
#include "game/shell/freetype_font.h"
#include "game/shell/large_font.h"
#include "game/shell/sdl_system.h"
#include "game/shell/small_font.h"
#include "util/exception.h"
#include "util/test_fonts.h"

#include "game/shell/font_archive.h"
#include "game/shell/font_fixtures.h"
#include "support/dummy_video.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

#include <boost/exception/get_error_info.hpp>
#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace corvane::tessera {
namespace {

using v2 = vector<int, 2>;

using corvane::test::font_archive;

// The fonts every test here may load; each ctest run is a process of its own.
const font_archive& game_fonts() {
    // The static packs this archive once per process; tests that need a file of their own pack
    // another archive beside it.
    static const font_archive archive({{"single.fnt", corvane::test::single_pixel_fnt()},
                                       {"numbered.fnt", corvane::test::numbered_fnt()},
                                       {"short.fnt", std::string(100, '\xFF')},
                                       {"VeraSeBd.ttf", corvane::test::read_font_file(corvane::test::vera_serif_bold_path)}});
    return archive;
}

class FontCache : public ::testing::Test {
protected:
    // The sdl_system lives in a member for the whole test, so a test can reset it to shut the
    // library down at a moment it chooses.
    FontCache() {
        game_fonts();
        corvane::test::use_dummy_video();
        sdl = std::make_unique<sdl_system>();
    }

    std::unique_ptr<sdl_system> sdl;
};

// The same name and size returns the very same shared pointer. Numbered glyph 3 has bits 0 and 1
// in its top row; these double to columns 0..3, so (2, 0) is white and (4, 0) is empty.
TEST_F(FontCache, EachNameAndSizeLoadsOnce) {
    const boost::shared_ptr<font> small = get_font("numbered", 8);
    EXPECT_EQ(get_font("numbered", 8), small);
    EXPECT_NE(dynamic_cast<small_font*>(small.get()), nullptr);
    const boost::shared_ptr<font> large = get_font("numbered", 16);
    EXPECT_NE(large, small);
    EXPECT_NE(dynamic_cast<large_font*>(large.get()), nullptr);
    // Glyph 3 has its two leftmost top pixels set.
    EXPECT_EQ(large->use_glyph(3).image[v2(2, 0)], 0x00FFFFFFu);
    EXPECT_EQ(large->use_glyph(3).image[v2(4, 0)], 0xFF000000u);
}

// The size-16 load can only succeed after the truncation if it builds from bytes kept from the
// size-8 read.
TEST_F(FontCache, TheLargeFontReusesTheBytesReadForTheSmallOne) {
    const font_archive once({{"once.fnt", corvane::test::full_block_fnt()}});
    get_font("once", 8);
    // A second read of the archive would now fail.
    std::filesystem::resize_file(once.file(), 0);
    const boost::shared_ptr<font> large = get_font("once", 16);
    EXPECT_EQ(large->use_glyph('a').image[v2(0, 0)], 0x00FFFFFFu);
}

// The 100-byte file holds 12 whole glyphs (96 bytes) and rows 0..3 of glyph 12. Glyph 11 is fully
// set, while glyph 12's row 4 is empty at column 0, where no shadow falls.
TEST_F(FontCache, ShortFileIsPaddedWithBlankRows) {
    const boost::shared_ptr<font> f = get_font("short", 8);
    EXPECT_EQ(f->use_glyph(11).image[v2(7, 7)], 0x00FFFFFFu);
    EXPECT_EQ(f->use_glyph(12).image[v2(0, 4)], 0xFF000000u);
}

// Sizes 8 and 16 load; 12 is refused with a runtime_error whose message names the size.
TEST_F(FontCache, OtherSizesOf8x8FontsAreRefused) {
    try {
        get_font("single", 12);
        FAIL() << "loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Illegal size for 8x8 font: 12");
    }
}

// A name with a full stop is used as the file name as it stands, with nothing appended, so "x.",
// ".x" and "a.b.c" are looked up under fonts/ and fail with that path attached.
TEST_F(FontCache, ANameWithAFullStopIsAnOutlineFontFile) {
    const boost::shared_ptr<font> f = get_font("VeraSeBd.ttf", 16);
    EXPECT_NE(dynamic_cast<freetype_font*>(f.get()), nullptr);
    EXPECT_GT(f->get_line_skip(), 16);
    EXPECT_NE(get_font("VeraSeBd.ttf", 10), f);
    for (const std::string name : {"x.", ".x", "a.b.c"}) {
        try {
            get_font(name, 8);
            FAIL() << name << " loaded";
        } catch (const file_not_found& e) {
            const std::string* file = boost::get_error_info<file_name_info>(e);
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(*file, "fonts/" + name);
        }
    }
}

// A failed load leaves no entry behind, so once an archive holding late.fnt is added the same name
// loads.
TEST_F(FontCache, AMissingFontCachesNothing) {
    EXPECT_THROW(get_font("late", 8), file_not_found);
    const font_archive late({{"late.fnt", corvane::test::single_pixel_fnt()}});
    EXPECT_EQ(get_font("late", 8)->use_glyph(0).image[v2(0, 0)], 0x00FFFFFFu);
}

// Tells at one log line whether the font was gone by then.
class font_watch : public corvane::test::log_capture {
public:
    explicit font_watch(boost::weak_ptr<font> f) : watched(std::move(f)) {}

    // The weak pointer is sampled at the moment the shutdown line is logged. The line is then
    // passed on, so contains() still sees it.
    void log(log_level level, const std::string& line) override {
        if (line.find("Shutting down SDL...") != std::string::npos)
            released_before_shutdown = watched.expired();
        log_capture::log(level, line);
    }

    boost::weak_ptr<font> watched;
    bool released_before_shutdown = false;
};

// The 8x8 font is watched through a weak pointer while an outline font is cached too. Resetting
// sdl_system must drop the cached font before SDL logs its shutdown, and the shutdown must still
// complete.
TEST_F(FontCache, TheCacheEmptiesBeforeTheMediaLibraryShutsDown) {
    font_watch watch(get_font("single", 8));
    get_font("VeraSeBd.ttf", 10);
    sdl.reset();
    EXPECT_TRUE(watch.released_before_shutdown);
    EXPECT_TRUE(watch.contains("SDL successfully shut down."));
}

} // namespace
} // namespace corvane::tessera
