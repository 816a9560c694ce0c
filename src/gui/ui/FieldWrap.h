#pragma once
// Word wrap for the multi-line fields that stays linear in the length of the text.
// Qt's "at word boundaries, else anywhere" measures the rest of a word before it
// breaks a line inside it, so one run of many thousand characters without a space
// (a pasted key or address, a hostile file) costs time quadratic in its length: half
// a minute for a megabyte. A field whose text holds such a run wraps anywhere
// instead; every other field keeps wrapping at word boundaries.
//
//   fit_wrap(field, text);   // before the field shows `text`, and after each edit

class QPlainTextEdit;
class QString;

namespace zarn {

// Runs longer than this many characters without white space wrap anywhere; far
// wider than any field's line, so ordinary words never do.
inline constexpr int LONG_RUN_CHARS = 1000;

// True when `text` holds a run of more than LONG_RUN_CHARS characters that are not
// white space.
bool has_long_run(const QString& text);

// Sets the field's wrap for `text` (only when it changes, which lays the text out
// again).
void fit_wrap(QPlainTextEdit& field, const QString& text);

// True when fit_wrap would change the field's wrap for `text`. A field about to show
// a new text empties itself first then: changed with the old text still in it, the
// wrap would lay that text out again, a long run in the word wrap.
bool wrap_changes(const QPlainTextEdit& field, const QString& text);

}  // namespace zarn
