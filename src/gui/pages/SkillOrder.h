#pragma once
// The order in which the Skills page lists skills: by display name after full
// Unicode case folding, compared code point by code point; names that fold alike
// keep their order in the rule table.

#include <QString>

#include <string>
#include <vector>

namespace zarn::pages {

// The full case folding of a text (lower case, plus the expansions of full folding
// such as "ß" to "ss" and the Latin ligatures).
std::u32string full_case_fold(const QString& text);

// Positions 0..names.size()-1 in listing order.
std::vector<std::size_t> skill_listing_order(const std::vector<QString>& names);

}  // namespace zarn::pages
