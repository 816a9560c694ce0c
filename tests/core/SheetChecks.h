#pragma once
// Checks on a sheet read back with PdfReadBack: every box and text inside the margins,
// the page numbers, no text over another, and finding a text in the text layer.

#include "PdfReadBack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace zarn::test {

// The faces fontconfig gives for Helvetica and Helvetica Bold (fonts-urw-base35).
inline constexpr const char* REGULAR = "NimbusSans-Regular";
inline constexpr const char* BOLD = "NimbusSans-Bold";

namespace sheet_check {
inline constexpr double MM = 72.0 / 25.4;
inline constexpr double PAGE_W = 210 * MM;
inline constexpr double MARGIN = 12 * MM;
inline constexpr double HEADER_BOTTOM = 278 * MM;  // the header band and its accent line lie above
inline constexpr double EPS = 0.05;
}  // namespace sheet_check

// The page number's runs of glyphs: right-aligned at 198 mm on the 6 mm baseline.
inline bool is_page_number(const PdfText& t)
{
    using namespace sheet_check;
    return std::abs(t.y - 6 * MM) < 0.1 * MM && t.x_end <= PAGE_W - MARGIN + EPS;
}

// Every page shows its number at the bottom, ending at the right margin; below the
// bottom margin there is nothing else, and nothing of the content leaves the side
// margins. In English the number reads "Page n / total".
inline void expect_inside_margins(const PdfReadBack& pdf, const std::string& what = {})
{
    using namespace sheet_check;
    for (int p = 1; p <= pdf.pages; ++p) {
        double right = 0;
        for (const PdfText& t : pdf.texts)
            if (t.page == p && is_page_number(t))
                right = std::max(right, t.x_end);
        EXPECT_NEAR(right, PAGE_W - MARGIN, 0.1 * MM) << what << ": page " << p << " has no page number";
        if (what.empty()) {
            const std::string number = "Page " + std::to_string(p) + " / " + std::to_string(pdf.pages);
            EXPECT_TRUE(pdf.find(number, p)) << "no \"" << number << "\"";
        }
    }
    int faults = 0;
    for (const PdfRect& r : pdf.rects) {
        if (r.y >= HEADER_BOTTOM - EPS)
            continue;
        const bool inside = r.y >= MARGIN - EPS && r.x >= MARGIN - EPS && r.x + r.w <= PAGE_W - MARGIN + EPS;
        if (!inside && ++faults <= 5)
            ADD_FAILURE() << what << ": box outside the margins on page " << r.page << " at (" << r.x / MM
                          << ", " << r.y / MM << ") mm, " << r.w / MM << " x " << r.h / MM << " mm";
    }
    for (const PdfText& t : pdf.texts) {
        if (is_page_number(t) || t.y >= HEADER_BOTTOM)
            continue;
        const bool inside = t.y >= MARGIN && t.x >= MARGIN - EPS && t.x_end <= PAGE_W - MARGIN + EPS;
        if (!inside && ++faults <= 5)
            ADD_FAILURE() << what << ": text outside the margins on page " << t.page << ": \"" << t.text
                          << "\" at (" << t.x / MM << ".." << t.x_end / MM << ", " << t.y / MM << ") mm";
    }
    EXPECT_EQ(faults, 0) << what;
}

// No text is drawn over another one on its baseline.
inline void expect_no_overprint(const PdfReadBack& pdf, const std::string& what = {})
{
    int faults = 0;
    for (std::size_t i = 0; i < pdf.texts.size(); ++i) {
        const PdfText& a = pdf.texts[i];
        for (std::size_t j = i + 1; j < pdf.texts.size(); ++j) {
            const PdfText& b = pdf.texts[j];
            if (a.page != b.page || std::abs(a.y - b.y) > 1)
                continue;
            const double overlap = std::min(a.x_end, b.x_end) - std::max(a.x, b.x);
            if (overlap > 0.5 && ++faults <= 5)
                ADD_FAILURE() << what << ": \"" << a.text << "\" and \"" << b.text << "\" overlap on page "
                              << a.page;
        }
    }
    EXPECT_EQ(faults, 0) << what;
}

// A text without its white space and direction marks, for finding it in a text
// layer whose lines break where the sheet wrapped them.
inline std::string squeezed(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        const std::string ch = text.substr(i, len);
        i += len;
        if (ch == " " || ch == "\n" || ch == "\t" || ch == "\r" || ch == "\f" || ch == "\xc2\xa0"
            || ch == "\xe2\x80\x8e" || ch == "\xe2\x80\x8f" || ch == "\xe2\x80\xaa" || ch == "\xe2\x80\xab"
            || ch == "\xe2\x80\xac" || ch == "\xe2\x80\xad" || ch == "\xe2\x80\xae" || ch == "\xc2\xad")
            continue;
        out += ch;
    }
    return out;
}

}  // namespace zarn::test
