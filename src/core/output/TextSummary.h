#pragma once
// The fixed-width plain-text summary of a character that the Summary page copies to
// the clipboard and the command-line tool prints: lines joined with "\n", no final
// line feed, labels padded to 28 columns, section titles in upper case. Widths are
// counted in the columns of a monospace font (an East Asian wide character takes
// two, a combining mark none), and a text that fills its column is followed by at
// least one space. Texts come from the interface text table in force.

#include <string>

namespace zarn {

class CharacterState;

std::string _build_text_summary(const CharacterState& state);

}  // namespace zarn
