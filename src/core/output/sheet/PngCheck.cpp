/*
 * Checks a PNG byte string before it reaches libharu. The signature and an 8-bit, non-interlaced
 * header of a known colour type must come first. Every chunk is then walked with its length and
 * CRC checked, and the IDAT bodies are joined. At IEND, zlib must inflate the joined data to
 * exactly the byte count the header implies.
 */
#include "output/sheet/PngCheck.h"

#include <zlib.h>

#include <cstdint>
#include <string>

namespace zarn {

namespace {

// Reads four bytes at `at` as a big-endian number; 00 00 00 0D gives 13. The caller keeps at + 4
// in range.
std::uint32_t be32(std::string_view bytes, std::size_t at)
{
    auto b = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

// Channels per pixel of the colour types libharu reads (0 for any other type).
int channels(int colour_type)
{
    switch (colour_type) {
    case 0: return 1;  // grey
    case 2: return 3;  // RGB
    case 3: return 1;  // palette
    case 4: return 2;  // grey + alpha
    case 6: return 4;  // RGBA
    default: return 0;
    }
}

bool inflates_to(const std::string& data, std::uint64_t expected)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    std::uint64_t total = 0;
    unsigned char out[16384];
    int rc = Z_OK;
    // Inflates in 16 KiB pieces. Any return other than Z_OK, such as a data error or a cut-short
    // stream, ends the loop. Counting stops once output passes the expected size, so an oversized
    // stream is never fully decompressed.
    while (rc == Z_OK) {
        zs.next_out = out;
        zs.avail_out = sizeof out;
        rc = inflate(&zs, Z_NO_FLUSH);
        total += sizeof out - zs.avail_out;
        if (total > expected)
            break;
    }
    inflateEnd(&zs);
    return rc == Z_STREAM_END && total == expected;
}

}  // namespace

bool png_is_drawable(std::string_view bytes)
{
    static constexpr std::string_view SIGNATURE = "\x89PNG\r\n\x1a\n";
    // 8 + 25 is the signature plus one whole IHDR chunk: 12 bytes of length, type and CRC around a
    // 13-byte body.
    if (bytes.size() < 8 + 25 || bytes.substr(0, 8) != SIGNATURE)
        return false;
    std::size_t at = 8;
    bool header = false;
    bool end = false;
    std::uint64_t expected = 0;
    std::string idat;
    while (!end) {
        if (bytes.size() - at < 12)
            return false;
        const std::uint32_t length = be32(bytes, at);
        // A chunk is length, type, body and CRC. The length must leave room for all of them, which
        // keeps every later substr and be32 in range.
        if (length > bytes.size() - at - 12)
            return false;
        const std::string_view type = bytes.substr(at + 4, 4);
        const std::string_view body = bytes.substr(at + 8, length);
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + at + 4), length + 4));
        if (crc != be32(bytes, at + 8 + length))
            return false;
        if (!header) {
            if (type != "IHDR" || length != 13)
                return false;
            const std::uint64_t width = be32(body, 0);
            const std::uint64_t height = be32(body, 4);
            const int depth = static_cast<unsigned char>(body[8]);
            const int colour = static_cast<unsigned char>(body[9]);
            const int interlace = static_cast<unsigned char>(body[12]);
            if (width == 0 || height == 0 || width > 10000 || height > 10000 || depth != 8 || interlace != 0
                || channels(colour) == 0)
                return false;
            // Each scanline carries one filter byte before its pixels, so a 2 x 3 RGB image
            // expects 3 * (1 + 2 * 3) = 21 bytes. The 10000 cap keeps this far inside 64 bits.
            expected = height * (1 + width * static_cast<std::uint64_t>(channels(colour)));
            header = true;
        } else if (type == "IDAT") {
            idat.append(body);
        } else if (type == "IEND") {
            end = true;
        }
        at += 12 + length;
    }
    return !idat.empty() && inflates_to(idat, expected);
}

}  // namespace zarn
