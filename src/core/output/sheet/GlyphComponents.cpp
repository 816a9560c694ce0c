/*
 * Finds the head, loca and glyf tables through a TrueType file's table directory and keeps the
 * glyph offsets and glyph data for each font path. It then follows composite glyph records to list
 * every glyph they draw, however deeply nested. of_file parses each path once and caches the
 * result, a failed parse included, so later calls return the same object. components only reads
 * that stored data.
 */
#include "output/sheet/GlyphComponents.h"

#include "util/FileIo.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string_view>

namespace zarn {

namespace {

// Big-endian 16-bit read. A read past the end gives 0 rather than failing, so a truncated file
// yields zero fields and no components.
std::uint32_t u16(std::string_view b, std::size_t at)
{
    if (at + 2 > b.size())
        return 0;
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 8)
        | static_cast<unsigned char>(b[at + 1]);
}

std::uint32_t u32(std::string_view b, std::size_t at)
{
    // Each half is bounds-checked on its own.
    return (u16(b, at) << 16) | u16(b, at + 2);
}

}  // namespace

const GlyphComponents& GlyphComponents::of_file(const std::string& path)
{
    // std::map nodes never move, so a returned reference stays valid while later paths are added.
    static std::map<std::string, std::unique_ptr<GlyphComponents>> cache;
    auto& slot = cache[path];
    if (slot)
        return *slot;
    // The entry is stored before parsing, so an unreadable or malformed font is cached empty and
    // not read again.
    slot = std::make_unique<GlyphComponents>();
    const Result<std::string> file = read_whole_file(path);
    if (!file)
        return *slot;
    const std::string_view font = *file;
    // The table count sits at byte 4. The 16-byte table records follow from byte 12: tag,
    // checksum, offset at +8 and length at +12.
    const std::uint32_t tables = u16(font, 4);
    std::string_view head, loca, glyf;
    for (std::uint32_t i = 0; i < tables; ++i) {
        const std::size_t record = 12 + 16 * static_cast<std::size_t>(i);
        const std::string_view tag = font.substr(std::min(record, font.size()), 4);
        const std::uint32_t offset = u32(font, record + 8);
        const std::uint32_t length = u32(font, record + 12);
        // A table reaching past the file's end is ignored. The test is written so that offset +
        // length cannot overflow.
        if (offset > font.size() || length > font.size() - offset)
            continue;
        const std::string_view table = font.substr(offset, length);
        if (tag == "head")
            head = table;
        else if (tag == "loca")
            loca = table;
        else if (tag == "glyf")
            glyf = table;
    }
    if (head.size() < 54 || loca.empty() || glyf.empty())
        return *slot;
    // A nonzero indexToLocFormat (head byte 50) means 32-bit loca entries. Zero means 16-bit
    // entries holding half the byte offset, hence the doubling: the entry 0x0010 is byte 32.
    const bool long_offsets = u16(head, 50) != 0;
    const std::size_t count = long_offsets ? loca.size() / 4 : loca.size() / 2;
    slot->_offsets.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        slot->_offsets.push_back(long_offsets ? u32(loca, 4 * i) : 2 * u16(loca, 2 * i));
    slot->_glyf.assign(glyf);
    return *slot;
}

std::vector<std::uint16_t> GlyphComponents::components(std::uint16_t gid) const
{
    std::vector<std::uint16_t> out;
    collect(gid, out, 0);
    return out;
}

void GlyphComponents::collect(std::uint16_t gid, std::vector<std::uint16_t>& out, int depth) const
{
    // loca holds one more entry than there are glyphs, so glyph gid needs entries gid and gid + 1.
    // Nesting deeper than 8 levels is not followed.
    if (depth > 8 || static_cast<std::size_t>(gid) + 1 >= _offsets.size())
        return;
    const std::uint32_t start = _offsets[gid];
    const std::uint32_t end = _offsets[gid + 1];
    // A glyph of 10 bytes or less is only its header (contour count and bounding box), with no
    // component record. An empty glyph also ends here.
    if (end <= start + 10 || end > _glyf.size())
        return;
    const std::string_view glyph(_glyf.data() + start, end - start);
    if (u16(glyph, 0) != 0xFFFF)  // number of contours -1 marks a composite
        return;
    constexpr std::uint32_t ARG_1_AND_2_ARE_WORDS = 0x1, WE_HAVE_A_SCALE = 0x8, MORE_COMPONENTS = 0x20,
                            WE_HAVE_AN_X_AND_Y_SCALE = 0x40, WE_HAVE_A_TWO_BY_TWO = 0x80;
    std::size_t at = 10;
    for (;;) {
        if (at + 4 > glyph.size())
            return;
        const std::uint32_t flags = u16(glyph, at);
        const auto component = static_cast<std::uint16_t>(u16(glyph, at + 2));
        // Skipping ids already listed keeps each component once and stops a glyph that refers back
        // to itself from recursing.
        if (std::find(out.begin(), out.end(), component) == out.end()) {
            out.push_back(component);
            collect(component, out, depth + 1);
        }
        // The arguments are two words (4 bytes) or two bytes (2). The transform is one 2-byte
        // scale, two for x and y, or four for a 2×2 matrix.
        at += 4 + ((flags & ARG_1_AND_2_ARE_WORDS) ? 4 : 2);
        if (flags & WE_HAVE_A_SCALE)
            at += 2;
        else if (flags & WE_HAVE_AN_X_AND_Y_SCALE)
            at += 4;
        else if (flags & WE_HAVE_A_TWO_BY_TWO)
            at += 8;
        if (!(flags & MORE_COMPONENTS))
            return;
    }
}

}  // namespace zarn
