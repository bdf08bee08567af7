/*
 * Tests loading and playing audio. It covers Opus sources checked against opusfile's own decoder,
 * looping module clips, sample clips decoded whole from a source, and clip_cache's choice of clip
 * type by extension and decode flag. error_text runs a callable and returns the description of any
 * corvane error it throws. read_all drains a source in fixed-size requests. The Opus fixture holds
 * 24000 interleaved stereo samples.
 */
#include "audio/clip_cache.h"
#include "audio/loader.h"
#include "audio/module_clip.h"
#include "audio/opus_clip.h"
#include "audio/opus_source.h"
#include "audio/sample.h"
#include "audio/sample_clip.h"
#include "audio/source.h"

#include "audio_test_support.h"
#include "it_writer.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"
#include "util/exception.h"
#include "util/fs/path.h"

#include <boost/exception/get_error_info.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <opusfile.h>
#include <vector>

namespace corvane::audio {
namespace {

using corvane::test::log_capture;
using test::fixture;

// An error thrown without a description yields an empty string.
std::string description(const error& e) {
    const std::string* text = boost::get_error_info<error_description_info>(e);
    return text ? *text : "";
}

// Only error and the types derived from it are caught; other exceptions leave the test. A call
// that returns normally gives "<no error>".
template <typename F> std::string error_text(F f) {
    try {
        f();
    } catch (const error& e) {
        return description(e);
    }
    return "<no error>";
}

std::vector<short> read_all(source& s, std::uint64_t chunk, std::vector<std::uint64_t>* counts = nullptr) {
    std::vector<short> all;
    std::vector<short> buffer(chunk);
    // Stops at the first read that returns 0, so counts never holds a zero.
    while (const std::uint64_t got = s.read(buffer.data(), chunk)) {
        all.insert(all.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
        if (counts)
            counts->push_back(got);
    }
    return all;
}

std::string minimal_module() {
    return tools::write_it(tools::minimal_it_module());
}

TEST(AudioLoader, UnknownTypesAreDataErrorsNamingTheType) {
    // Type names match only as written: "Opus" is refused though "opus" loads, and load_clip
    // rejects "it" even though clip_cache loads .it files.
    EXPECT_EQ(error_text([] { delete load("x", "Opus"); }), "Unrecognized audio type: 'Opus'");
    EXPECT_EQ(error_text([] { load_clip("x", "it"); }), "Unrecognized audio type: 'it'");
    EXPECT_THROW(load("x", "wav"), data_error);
}

TEST(AudioOpus, AQuarterSecondReadsInTwoRequestsThenEnds) {
    const std::unique_ptr<source> s(load(fixture("tone_250ms.opus"), "opus"));
    // 0.25 s at 48000 stereo frames a second gives 24000 samples, so requests of 16384 return
    // 16384 and then 7616.
    EXPECT_EQ(s->length(), 24000u);
    std::vector<short> first(16384), again(16384);
    EXPECT_EQ(s->read(first.data(), 16384), 16384u);
    EXPECT_FALSE(s->finished());
    std::vector<short> rest(16384);
    EXPECT_EQ(s->read(rest.data(), 16384), 7616u);
    EXPECT_TRUE(s->finished());
    EXPECT_EQ(s->position(), 24000u);
    // Once finished, reads return nothing until a seek.
    EXPECT_EQ(s->read(rest.data(), 16384), 0u);
    s->seek(0);
    EXPECT_EQ(s->position(), 0u);
    EXPECT_EQ(s->read(again.data(), 16384), 16384u);
    // The same sound; after a seek the decoder starts from another state, so the
    // lossy output may differ by a few steps.
    for (std::size_t k = 0; k < first.size(); ++k)
        ASSERT_NEAR(again[k], first[k], 100) << k;
}

TEST(AudioOpus, ReadsEqualOpusfilesOwnDecode) {
    const std::string bytes = fixture("tone_250ms.opus");
    const std::unique_ptr<source> s(load(bytes, "opus"));
    const std::vector<short> ours = read_all(*s, 1000);
    int result = 0;
    OggOpusFile* const file =
        op_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &result);
    ASSERT_NE(file, nullptr);
    std::vector<short> theirs(24000);
    std::size_t at = 0;
    while (at < theirs.size()) {
        // op_read_stereo counts stereo frames, so each call advances the buffer by twice its
        // result.
        const int frames = op_read_stereo(file, theirs.data() + at, static_cast<int>(theirs.size() - at));
        ASSERT_GT(frames, 0);
        at += static_cast<std::size_t>(frames) * 2;
    }
    op_free(file);
    EXPECT_EQ(ours, theirs);
    // Rules out a match that holds only because both decodes are silent.
    EXPECT_NE(std::count(ours.begin(), ours.end(), 0), static_cast<std::ptrdiff_t>(ours.size()));
}

TEST(AudioOpus, OddCountsRenderWholeFramesOnly) {
    const std::unique_ptr<source> s(load(fixture("tone_250ms.opus"), "opus"));
    std::vector<short> buffer(8);
    // Seven samples hold three whole stereo frames, so 6 come back. One sample is less than a
    // frame, so the next read gives 0 without finishing.
    EXPECT_EQ(s->read(buffer.data(), 7), 6u);
    EXPECT_EQ(s->read(buffer.data(), 1), 0u);
    EXPECT_FALSE(s->finished());
    EXPECT_EQ(s->position(), 6u);
}

TEST(AudioOpus, SeekingPastTheEndFinishes) {
    const std::unique_ptr<source> s(load(fixture("tone_250ms.opus"), "opus"));
    // The position is clamped to the length.
    s->seek(1u << 30);
    EXPECT_EQ(s->position(), 24000u);
    EXPECT_TRUE(s->finished());
    short buffer[4];
    EXPECT_EQ(s->read(buffer, 4), 0u);
}

TEST(AudioOpus, GarbageIsLoggedAndRefused) {
    const log_capture log;
    // 200 bytes of 'x' fail the format check; the opusfile error is logged exactly once, and a
    // description is thrown.
    EXPECT_EQ(error_text([] { delete load(std::string(200, 'x'), "opus"); }), "Not an opus file.");
    EXPECT_TRUE(log.has(log_level::error, opus_error_message(OP_ENOTFORMAT)));
    EXPECT_EQ(log.count(log_level::error), 1u);
}

TEST(AudioOpus, ErrorMessagesCoverEveryCode) {
    EXPECT_EQ(opus_error_message(0), "");
    EXPECT_EQ(opus_error_message(OP_EOF), "OP_EOF: End of file.");
    EXPECT_EQ(opus_error_message(OP_ENOTAUDIO), "OP_ENOTAUDIO.");
    EXPECT_EQ(opus_error_message(-999), "Unrecognized Opus error code: -999.");
    // Checks codes -1 to -3 and -128 to -139, each of whose messages must start with "OP_"; rfind
    // from position 0 tests for a prefix.
    for (int code = -139; code <= -1; ++code)
        if (code >= -3 || code <= -128) {
            EXPECT_EQ(opus_error_message(code).rfind("OP_", 0), 0u) << code;
        }
}

TEST(AudioOpus, DecodesWholeIntoASampleClip) {
    const sample decoded(load(fixture("tone_250ms.opus"), "opus"));
    ASSERT_FALSE(decoded.empty());
    // Decoding whole keeps every sample, matching a streaming read in 4096-sample requests.
    EXPECT_EQ(decoded.clip()->samples().size(), 24000u);
    const std::unique_ptr<source> direct(load(fixture("tone_250ms.opus"), "opus"));
    const std::vector<short> expected = read_all(*direct, 4096);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), decoded.clip()->samples().begin()));
}

TEST(AudioModule, SourcesLoopForeverAndNeverFinish) {
    const clip_ptr c = load_clip(minimal_module(), "module");
    ASSERT_NE(dynamic_cast<const module_clip*>(c.get()), nullptr);
    const std::unique_ptr<source> s(c->start());
    EXPECT_EQ(s->length(), source::endless);
    std::vector<short> buffer(8192);
    bool audible = false;
    // The pattern lasts 32 rows at speed 6, tempo 125: 3.84 s; read 6 s.
    for (int i = 0; i < 70; ++i) {
        ASSERT_EQ(s->read(buffer.data(), 8192), 8192u);
        EXPECT_FALSE(s->finished());
        audible = audible || std::any_of(buffer.begin(), buffer.end(), [](short v) { return v != 0; });
    }
    EXPECT_TRUE(audible);
    // A second start gives a source of its own, unaffected by the reads above.
    const std::unique_ptr<source> other(c->start());
    EXPECT_EQ(other->read(buffer.data(), 8192), 8192u);
}

TEST(AudioModule, UnreadableDataThrows) {
    EXPECT_ANY_THROW(delete load("not a module at all", "module"));
}

TEST(AudioModule, CannotBeDecodedIntoASample) {
    // Module sources are endless, and decoding one whole throws data_error.
    EXPECT_THROW(sample_clip(load_module_clip(minimal_module())), data_error);
}

TEST(AudioSample, ReadsInChunksThenEndsAndReplaysAfterSeek) {
    const sample s(
        new test::scripted_source(40000, [](std::uint64_t i) { return static_cast<short>(i * 7); }));
    const std::unique_ptr<source> src(s.generate_source());
    std::vector<std::uint64_t> counts;
    std::vector<short> buffer(16384);
    // 40000 = 16384 + 16384 + 7232, and finished is false before each of the three reads.
    for (std::uint64_t expected : {16384u, 16384u, 7232u}) {
        EXPECT_FALSE(src->finished());
        EXPECT_EQ(src->read(buffer.data(), 16384), expected);
    }
    EXPECT_TRUE(src->finished());
    // The last sample, index 39999, sits at position 7231 of the third read; its value 279993
    // wraps when cast to short.
    EXPECT_EQ(buffer[7231], static_cast<short>(39999 * 7));
    EXPECT_EQ(src->read(buffer.data(), 16384), 0u);
    src->seek(0);
    EXPECT_EQ(src->read(buffer.data(), 4), 4u);
    // After seek(0) the fourth sample is again 3 * 7.
    EXPECT_EQ(buffer[3], 21);
}

TEST(AudioSample, KeepsWhatASourceGivesNotWhatItClaims) {
    // Claims a day of sound but holds a hundred samples.
    class lying_source : public test::scripted_source {
    public:
        lying_source() : scripted_source(100, [](std::uint64_t) { return short{1}; }) {}
        // Claims 8294400000 samples, so sample_clip has to stop when reads run dry rather than
        // trust this length.
        std::uint64_t length() const override { return 48000ull * 2 * 86400; }
    };
    const sample_clip c(new lying_source);
    EXPECT_EQ(c.samples().size(), 100u);
}

TEST(AudioSample, EmptyInputsGiveEmptyClips) {
    // A null source, a null clip and a default sample all give nothing rather than throw.
    EXPECT_TRUE(sample_clip(static_cast<source*>(nullptr)).samples().empty());
    EXPECT_TRUE(sample_clip(clip_ptr()).samples().empty());
    EXPECT_EQ(sample().generate_source(), nullptr);
}

TEST(AudioSample, EndlessSourcesAreRefusedAndDeleted) {
    bool destroyed = false;
    EXPECT_THROW(sample(new test::scripted_source(
                     source::endless, [](std::uint64_t) { return short{0}; }, &destroyed)),
                 data_error);
    // The source is deleted even though the constructor throws, so sample owns it from the moment
    // it is passed in.
    EXPECT_TRUE(destroyed);
}

class AudioClipCache : public ::testing::Test, public corvane::test::temp_folder {
protected:
    AudioClipCache() {
        // Each test starts with tone.opus and song.it already written into its folder.
        put("tone.opus", fixture("tone_250ms.opus"));
        put("song.it", minimal_module());
    }
    fs::path folder_path() const { return fs::path_from_native(folder()); }
};

TEST_F(AudioClipCache, DecodesOpusIntoSampleClipsOnce) {
    // Arguments are the folder, the file extension and whether to decode clips whole.
    clip_cache cache(folder_path(), "opus", true);
    const clip_ptr c = cache.get_clip("tone");
    const auto* const decoded = dynamic_cast<const sample_clip*>(c.get());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->samples().size(), 24000u);
    // A second get returns the same cached clip.
    EXPECT_EQ(cache.get_clip("tone"), c);
}

TEST_F(AudioClipCache, KeepsOpusUndecodedWithoutDecode) {
    clip_cache cache(folder_path(), "opus", false);
    EXPECT_NE(dynamic_cast<const opus_clip*>(cache.get_clip("tone").get()), nullptr);
}

TEST_F(AudioClipCache, LoadsItFilesAsModules) {
    clip_cache cache(folder_path(), "it", false);
    const clip_ptr c = cache.get_clip("song");
    ASSERT_NE(dynamic_cast<const module_clip*>(c.get()), nullptr);
    const std::unique_ptr<source> s(c->start());
    EXPECT_EQ(s->length(), source::endless);
    clip_cache decoding(folder_path(), "it", true);
    // With decoding on, the module cannot become a sample clip, so get_clip throws.
    EXPECT_THROW(decoding.get_clip("song"), data_error);
}

TEST_F(AudioClipCache, AMissingFileIsReportedAndTriedAgainLater) {
    clip_cache cache(folder_path(), "opus", true);
    // A missing file is not remembered as missing: once the file exists, the same name loads.
    EXPECT_THROW(cache.get_clip("later"), file_not_found);
    put("later.opus", fixture("tone_250ms.opus"));
    EXPECT_TRUE(cache.get_clip("later"));
}

} // namespace
} // namespace corvane::audio
