#pragma once
// The language list made once at start-up (after the start-up language is chosen);
// the settings window lists it. Not refreshed while the process runs.

#include "startup/Language.h"

#include <vector>

namespace zarn {

const std::vector<Language>& LANGS();
void set_langs(std::vector<Language> langs);

}  // namespace zarn
