#pragma once
// Splits a text into the runs the sheet draws with one font each, in visual order
// (left to right on the page). Characters the standard fonts can show (the
// Windows-1252 repertoire) stay with Helvetica; every other run goes to a Unicode
// fallback face, CJK ideographs, kana and hangul to a CJK face. Right-to-left text
// is reordered for display and Arabic letters are put into their joined forms, so a
// run can be drawn glyph after glyph from its left end.

#include <QString>

#include <string>
#include <vector>

namespace zarn {

enum class RunFont { Standard, Unicode, Cjk };

struct TextRun {
    RunFont font = RunFont::Standard;
    QString text;
};

std::vector<TextRun> text_runs(const QString& logical);

// The Windows-1252 bytes of a Standard run (characters outside it become '?').
std::string to_winansi(const QString& text);

}  // namespace zarn
