#pragma once
// The measures and colours of the character sheet, in PDF points (1/72 inch),
// positions from the lower-left corner of an A4 page.

#include <cstdint>

namespace zarn::sheet {

enum class Face { Regular, Bold, Oblique };
enum class Align { Left, Centre, Right };

struct Rgb {
    double r = 0, g = 0, b = 0;
    static constexpr Rgb hex(std::uint32_t v)
    {
        return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
    }
};

inline constexpr double MM = 72.0 / 25.4;
inline constexpr double PAGE_W = 210 * MM;
inline constexpr double PAGE_H = 297 * MM;
inline constexpr double MARGIN = 12 * MM;
inline constexpr double COL_GAP = 4 * MM;
inline constexpr double FULL_W = PAGE_W - 2 * MARGIN;
inline constexpr double COL_W = (FULL_W - COL_GAP) / 2;
inline constexpr double HEADER_H = 18 * MM;
inline constexpr double LOGO_W = 36 * MM;
inline constexpr double LOGO_H = LOGO_W / 2.5;
inline constexpr double LOGO_INSET = (HEADER_H - LOGO_H) / 2;
inline constexpr double CONTENT_TOP = PAGE_H - HEADER_H - 2 * MM;
// Nothing of the content reaches below the bottom margin: the page number stands there.
inline constexpr double CONTENT_BOTTOM = MARGIN;
inline constexpr double DETAILS_H = 14 * MM;
inline constexpr double EQUIP_ALLOWANCE = 22 * MM;
inline constexpr double MECHA_DETAILS_H = 12 * MM;
inline constexpr double SECTION = 6 * MM;
inline constexpr double BAR_H = 5 * MM;
inline constexpr double LINE_H = 3.5 * MM;
inline constexpr double ROW_H = 5 * MM;
inline constexpr double SKILL_ROW_H = 4.5 * MM;
inline constexpr double ADV_ROW_H = 4 * MM;
inline constexpr double ADV_LINE_H = 3 * MM;
inline constexpr double MECHA_BAR_H = 7 * MM;
inline constexpr double MECHA_PAGE_SPACE = CONTENT_TOP - MARGIN;
// Headings that do not fit their column are made smaller, down to this size, and
// then wrapped at it, lines this far apart.
inline constexpr double MIN_HEADING_SIZE = 5;
inline constexpr double SMALL_LINE_H = 2.5 * MM;

inline constexpr Rgb YELLOW = Rgb::hex(0xfffcd6);
inline constexpr Rgb BLUE = Rgb::hex(0xc7ebfc);
inline constexpr Rgb GREEN = Rgb::hex(0xd8e8d8);
inline constexpr Rgb DIM = Rgb::hex(0x555555);
inline constexpr Rgb RULE = Rgb::hex(0x999999);
inline constexpr Rgb ALT_ROW = Rgb::hex(0xf0f0f0);
inline constexpr Rgb HEADER_BAND = Rgb::hex(0x1a1a2e);
inline constexpr Rgb SECTION_BAR = Rgb::hex(0x344060);
inline constexpr Rgb ACCENT = Rgb::hex(0xc0392b);
inline constexpr Rgb GREY2 = Rgb::hex(0xdddddd);
inline constexpr Rgb GREY3 = Rgb::hex(0x888888);
inline constexpr Rgb MECHA_BAR_TEXT = Rgb::hex(0xaaaaaa);
inline constexpr Rgb BLACK = Rgb::hex(0x000000);
inline constexpr Rgb WHITE = Rgb::hex(0xffffff);

inline constexpr double OUTLINE_W = 0.4;

}  // namespace zarn::sheet
