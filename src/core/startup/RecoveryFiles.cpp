#include "startup/RecoveryFiles.h"

#include "util/FileIo.h"
#include "util/JsonReader.h"
#include "util/JsonWriter.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include <signal.h>
#include <unistd.h>

namespace zarn {

namespace fs = std::filesystem;

namespace {

constexpr const char* PREFIX = "recovery-";
constexpr const char* SUFFIX = ".json";

// Field 22 of /proc/<pid>/stat: the start time in clock ticks after boot. The command
// name (field 2) is in parentheses and may hold blanks, so count from its end.
std::string start_time_of(std::int64_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!stat || !std::getline(stat, line))
        return {};
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return {};
    std::istringstream rest(line.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22 && rest >> field; ++i)
        if (i == 22)
            return field;
    return {};
}

}  // namespace

ProcessIdentity ProcessIdentity::of_this_process()
{
    const auto pid = static_cast<std::int64_t>(::getpid());
    return {pid, start_time_of(pid)};
}

bool ProcessIdentity::running() const
{
    if (pid <= 0)
        return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)
        return false;
    // The id is in use: by the writer only when the start time matches too (where
    // either start time is unknown, the writer is taken to run).
    const std::string now = start_time_of(pid);
    return started.empty() || now.empty() || now == started;
}

fs::path recovery_file_path(const fs::path& folder, std::int64_t tab_number)
{
    const ProcessIdentity self = ProcessIdentity::of_this_process();
    return folder
        / (std::string(PREFIX) + std::to_string(self.pid) + "-" + std::to_string(tab_number) + SUFFIX);
}

std::string recovery_file_bytes(
    const ProcessIdentity& writer, const std::string& file, int page, const nlohmann::ordered_json& record)
{
    nlohmann::ordered_json content = nlohmann::ordered_json::object();
    content["pid"] = writer.pid;
    content["started"] = writer.started;
    content["file"] = file;
    content["page"] = page;
    content["record"] = record;
    return to_file_form(content);
}

Status write_recovery_file(const fs::path& path, const std::string& bytes)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    return safe_save(path, bytes);
}

std::vector<RecoveryEntry> orphaned_recovery_files(const fs::path& folder)
{
    std::vector<std::pair<fs::file_time_type, RecoveryEntry>> found;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(PREFIX, 0) != 0 || name.size() < std::string(SUFFIX).size()
            || name.compare(name.size() - std::string(SUFFIX).size(), std::string::npos, SUFFIX) != 0)
            continue;
        auto content = read_json_file(it->path());
        if (!content || !content->is_object())
            continue;
        const auto& c = *content;
        const auto record = c.find("record");
        const auto pid = c.find("pid");
        if (record == c.end() || !record->is_object() || pid == c.end() || !pid->is_number_integer())
            continue;
        RecoveryEntry entry;
        entry.path = it->path();
        entry.writer.pid = pid->get<std::int64_t>();
        if (const auto started = c.find("started"); started != c.end() && started->is_string())
            entry.writer.started = started->get<std::string>();
        if (entry.writer.running())
            continue;
        if (const auto file = c.find("file"); file != c.end() && file->is_string())
            entry.file = file->get<std::string>();
        if (const auto page = c.find("page"); page != c.end() && page->is_number_integer())
            entry.page = static_cast<int>(std::clamp<std::int64_t>(page->get<std::int64_t>(), 0, 5));
        entry.record = *record;
        std::error_code time_ec;
        found.emplace_back(fs::last_write_time(it->path(), time_ec), std::move(entry));
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.path < b.second.path;
    });
    std::vector<RecoveryEntry> entries;
    for (auto& [time, entry] : found)
        entries.push_back(std::move(entry));
    return entries;
}

}  // namespace zarn
