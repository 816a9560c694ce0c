#pragma once
// Colour schemes and the sixteen active colour roles every window paints with.
// The roles are set once at start-up from the preferences and never change while
// the process runs; widgets read them when they are made.

#include "util/OrderedMap.h"

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace zarn {

// A scheme: stored role name -> colour ("#" and six hexadecimal digits). A custom
// scheme may carry extra names, which nothing reads.
using Scheme = OrderedMap<std::string>;

// The fourteen stored roles, in the order the tables list them.
inline constexpr std::array<const char*, 14> STORED_ROLES = {"BG", "PANEL", "CARD", "ROW_ALT", "ENTRY_BG",
    "BORDER", "TEXT", "TEXT_DIM", "ACCENT", "ACCENT2", "ACCENT3", "GREEN", "RED_C", "RADIO_SEL"};

inline const char* const DEFAULT_SCHEME = "Dark Navy";
inline const char* const CUSTOM_SCHEME = "Custom";

// The five built-in schemes in their listing order.
const std::vector<std::pair<std::string, Scheme>>& SCHEMES();
// The built-in scheme of that exact name, or nullptr.
const Scheme* builtin_scheme(const std::string& name);

// The active roles. NAV_ACT and NAV_INACT are derived from ACCENT and BORDER.
struct ColourRoles {
    QString BG, PANEL, CARD, ROW_ALT, ENTRY_BG, BORDER, TEXT, TEXT_DIM, ACCENT, ACCENT2, ACCENT3, GREEN,
        RED_C, RADIO_SEL, NAV_ACT, NAV_INACT;

    // The role of that name (any of the sixteen), or nullptr.
    const QString* find(std::string_view role) const;
};

// The roles in force. Until a scheme is applied they hold Dark Navy.
const ColourRoles& colours();

// Chooses the scheme from a preferences map (its `scheme` and `custom_colours`
// keys); returns a copy the caller may change. Custom colours that are no valid
// colour are skipped, so the role keeps Dark Navy's value.
Scheme _scheme_colours(const nlohmann::ordered_json& prefs);

// Puts a scheme holding the fourteen stored roles in force. A role missing from the
// map, or holding no valid colour, keeps Dark Navy's value.
void _apply_scheme_dict(const Scheme& scheme);

// "#rrggbb" in lower case when the text names a colour as "#" and 3 or 6
// hexadecimal digits, else an empty text.
QString normalised_colour(const QString& text);

}  // namespace zarn
