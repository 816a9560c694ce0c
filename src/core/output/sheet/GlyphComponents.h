#pragma once
// The component glyphs of TrueType composite glyphs. libharu embeds a subset of a
// TrueType face holding the glyphs it marked as used, but misses the components of
// composite glyphs on its Unicode path: many CJK ideographs and Arabic letter forms
// then print with parts missing. The sheet marks the components itself, read here
// from the font file (parsed once per process and font).

#include <cstdint>
#include <string>
#include <vector>

namespace zarn {

class GlyphComponents {
public:
    // The face at `path`; an unreadable or malformed file has no components.
    static const GlyphComponents& of_file(const std::string& path);

    // Every glyph a composite glyph draws, however deeply nested (not gid itself);
    // empty for a simple glyph or an unknown id.
    std::vector<std::uint16_t> components(std::uint16_t gid) const;

private:
    void collect(std::uint16_t gid, std::vector<std::uint16_t>& out, int depth) const;

    std::string _glyf;
    std::vector<std::uint32_t> _offsets;  // loca, in bytes into _glyf
};

}  // namespace zarn
