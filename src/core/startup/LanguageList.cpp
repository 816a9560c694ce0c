/*
 * Holds the language list in one function-local static for the process: LANGS reads it and
 * set_langs replaces it whole.
 */
#include "startup/LanguageList.h"

namespace zarn {

namespace {
std::vector<Language>& language_list()
{
    static std::vector<Language> langs;
    return langs;
}
}  // namespace

const std::vector<Language>& LANGS()
{
    return language_list();
}

void set_langs(std::vector<Language> langs)
{
    language_list() = std::move(langs);
}

}  // namespace zarn
