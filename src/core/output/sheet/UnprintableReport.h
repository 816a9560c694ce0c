#pragma once
// Telling the user which characters of a sheet did not print (no installed font has
// them, or they are no characters at all) and which Debian font package would print
// them.

#include <string>
#include <vector>

namespace zarn::sheet {

// The font package that provides the character: fonts-noto-cjk for Chinese,
// Japanese and Korean, fonts-noto-color-emoji for emoji, fonts-urw-base35 for the
// Latin, Greek and Cyrillic of the Helvetica face, fonts-noto-core for the other
// scripts; nullptr for what no font has (private use, unassigned and noncharacter
// code points, controls).
const char* font_package_for(char32_t c);

// The message of the "ui" texts msg_sheet_unprintable and msg_sheet_font_packages
// naming the characters (at most twenty, each with its U+ number) and the packages;
// empty when the list is empty.
std::string unprintable_message(const std::vector<char32_t>& characters);

}  // namespace zarn::sheet
