/*
 * Packs and unpacks byte strings in the .xz format through liblzma. A lzma_coder owns one
 * lzma_stream. A free function sets it up as a decoder or an encoder, then run() feeds the input
 * through it in fixed pieces and collects the output, optionally capped at a byte limit. Every
 * liblzma result goes through handle_lzma_return_code, which turns failures into exceptions, so
 * output is only returned once the whole stream has ended.
 */
#include "util/lzma.h"

#include "util/exception.h"

#include <lzma.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <new>

namespace corvane {
namespace {

// Size of both the input pieces and the output buffer in run().
constexpr std::size_t buffer_size = 1024;
// Ample for every preset; a stream asking for more is not one of ours.
constexpr std::uint64_t decoder_memory_limit = std::uint64_t{256} << 20;
constexpr std::uint32_t compression_preset = 3;
constexpr const char* corrupt_text = "Compressed file is corrupt";

// Returns true only at the end of the stream and false for LZMA_OK so coding goes on; every other
// code throws, so each path leaves by return or throw.
bool handle_lzma_return_code(lzma_ret code) {
    switch (code) {
    case LZMA_OK:
        return false;
    case LZMA_STREAM_END:
        return true;
    case LZMA_UNSUPPORTED_CHECK:
        BOOST_THROW_EXCEPTION(error("Specified integrity check is not supported"));
    case LZMA_MEM_ERROR:
        BOOST_THROW_EXCEPTION(std::bad_alloc());
    case LZMA_FORMAT_ERROR:
        BOOST_THROW_EXCEPTION(data_error("The input is not in the .xz format"));
    case LZMA_OPTIONS_ERROR:
        BOOST_THROW_EXCEPTION(data_error("Unsupported compression options"));
    case LZMA_DATA_ERROR:
        BOOST_THROW_EXCEPTION(data_error(corrupt_text));
    case LZMA_BUF_ERROR:
        BOOST_THROW_EXCEPTION(data_error("Compressed file is truncated or otherwise corrupt"));
    default:
        BOOST_THROW_EXCEPTION(error("Unknown error, possibly a bug"));
    }
}

// Owns a liblzma coder; ends it on every exit.
class lzma_coder {
public:
    lzma_coder() = default;
    lzma_coder(const lzma_coder&) = delete;
    lzma_coder& operator=(const lzma_coder&) = delete;
    // Because stream_ starts as LZMA_STREAM_INIT, lzma_end also runs cleanly when setting up the
    // coder threw.
    ~lzma_coder() { lzma_end(&stream_); }

    lzma_stream* stream() { return &stream_; }

    // Feeds the input in 1024-byte pieces, switching to LZMA_FINISH at the first short
    // piece, until the coder reports the end of the stream.
    std::string run(const std::string& in, std::size_t output_limit) {
        std::array<std::uint8_t, buffer_size> out_buffer;
        std::string out;
        std::size_t read = 0;
        bool input_done = false;
        lzma_action action = LZMA_RUN;
        stream_.avail_in = 0;
        stream_.next_out = out_buffer.data();
        stream_.avail_out = buffer_size;
        for (;;) {
            if (stream_.avail_in == 0 && !input_done) {
                // read never passes in.size(), so this cannot underflow. An input whose size is a
                // multiple of 1024 ends with an empty piece: for 2048 bytes the pieces are 1024,
                // 1024 and 0, and only the third switches to LZMA_FINISH.
                const std::size_t piece = std::min(buffer_size, in.size() - read);
                stream_.next_in = reinterpret_cast<const std::uint8_t*>(in.data()) + read;
                stream_.avail_in = piece;
                read += piece;
                if (piece < buffer_size) {
                    input_done = true;
                    action = LZMA_FINISH;
                }
            }
            const lzma_ret code = lzma_code(&stream_, action);
            // Bytes waiting in out_buffer since it was last emptied.
            const std::size_t produced = buffer_size - stream_.avail_out;
            // Checked before appending, and out.size() never exceeds output_limit, so the
            // subtraction cannot wrap; with a limit of 100, exactly 100 output bytes pass and a
            // 101st throws.
            if (produced > output_limit - out.size())
                BOOST_THROW_EXCEPTION(data_error(corrupt_text));
            // The buffer is emptied only when it is full or the stream has ended; otherwise
            // lzma_code keeps filling it from where it stopped.
            if (code == LZMA_STREAM_END || stream_.avail_out == 0) {
                out.append(reinterpret_cast<const char*>(out_buffer.data()), produced);
                stream_.next_out = out_buffer.data();
                stream_.avail_out = buffer_size;
            }
            // Comes after the flush so the last bytes are already in out when it returns.
            if (handle_lzma_return_code(code))
                return out;
        }
    }

private:
    lzma_stream stream_ = LZMA_STREAM_INIT;
};

std::string decompressed(const std::string& in, std::size_t output_limit) {
    lzma_coder coder;
    // LZMA_CONCATENATED lets the decoder read several .xz streams one after another.
    handle_lzma_return_code(lzma_stream_decoder(coder.stream(), decoder_memory_limit, LZMA_CONCATENATED));
    return coder.run(in, output_limit);
}

} // namespace

void lzma_decompress(const std::string& in, std::string& out) {
    out = decompressed(in, std::numeric_limits<std::size_t>::max());
}

std::string lzma_decompress(const std::string& in) {
    return decompressed(in, std::numeric_limits<std::size_t>::max());
}

void lzma_decompress(const std::string& in, std::string& out, std::size_t expected_size) {
    out = decompressed(in, expected_size);
}

void lzma_compress(const std::string& in, std::string& out) {
    out = lzma_compress(in);
}

std::string lzma_compress(const std::string& in) {
    lzma_coder coder;
    handle_lzma_return_code(lzma_easy_encoder(coder.stream(), compression_preset, LZMA_CHECK_CRC64));
    return coder.run(in, std::numeric_limits<std::size_t>::max());
}

} // namespace corvane
