#pragma once
// The text of a multi-line field exactly as it stands. QPlainTextEdit::toPlainText()
// turns no-break spaces into spaces and line separators into newlines, so a field
// read through it would rewrite the cell it shows; these read and count the raw text.

class QKeyEvent;
class QPlainTextEdit;
class QString;

namespace zarn {

// The field's text: paragraph breaks as "\n", every other character as it stands.
QString field_text(const QPlainTextEdit& field);

// Lines of the field as its content breaks them: paragraphs, plus the line separators
// a loaded text may hold (wrapped display lines do not count). At least 1.
int logical_lines(const QPlainTextEdit& field);

// Keys every multi-line field treats alike, Tab and Shift+Tab moving the focus
// (setTabChangesFocus): Shift+Enter breaks the line as Enter does, where Qt would
// insert a line separator; Ctrl+Tab inserts a tab character. True when the key was
// handled here.
bool handle_line_keys(QPlainTextEdit& field, const QKeyEvent* event);

}  // namespace zarn
