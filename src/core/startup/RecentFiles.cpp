/*
 * Keeps the recent-file list inside the preferences. recent_files_in and with_recent_file work on
 * values only; the file-level calls read the list, change it and store it whole under RECENT_KEY
 * through save_pref.
 */
#include "startup/RecentFiles.h"

#include "startup/Prefs.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace zarn {

namespace {

bool fit_for_list(const std::string& path)
{
    return !path.empty() && path.size() <= RECENT_PATH_LIMIT && path.find('\0') == std::string::npos;
}

}  // namespace

std::vector<std::string> recent_files_in(const nlohmann::ordered_json& prefs)
{
    std::vector<std::string> list;
    const auto found = prefs.find(RECENT_KEY);
    if (found == prefs.end() || !found->is_array())
        return list;
    for (const auto& item : *found) {
        // The check comes before each item, and refused items and repeats don't count toward it,
        // so a longer stored array still yields at most RECENT_LIMIT entries.
        if (list.size() == RECENT_LIMIT)
            break;
        if (!item.is_string() || !fit_for_list(item.get_ref<const std::string&>()))
            continue;
        const std::string& path = item.get_ref<const std::string&>();
        if (std::find(list.begin(), list.end(), path) == list.end())
            list.push_back(path);
    }
    return list;
}

std::vector<std::string> with_recent_file(std::vector<std::string> list, const std::string& path)
{
    if (!fit_for_list(path))
        return list;
    // Every copy is removed before the insert, so a known path moves up rather than doubling: [a,
    // b, c] with b gives [b, a, c], and the last entry falls off past RECENT_LIMIT.
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
    list.insert(list.begin(), path);
    if (list.size() > RECENT_LIMIT)
        list.resize(RECENT_LIMIT);
    return list;
}

std::vector<std::string> recent_files()
{
    return recent_files_in(_load_prefs());
}

void remember_recent_file(const std::string& path)
{
    save_pref(RECENT_KEY, with_recent_file(recent_files(), path));
}

void forget_recent_file(const std::string& path)
{
    std::vector<std::string> list = recent_files();
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
    // Written back even when the path was absent, which drops any stored entries the reader
    // refused.
    save_pref(RECENT_KEY, list);
}

}  // namespace zarn
