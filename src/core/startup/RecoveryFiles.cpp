/*
 * Writes and finds per-tab recovery files in a folder. Each process has one identity: its pid, its
 * start time from /proc and a random 32-digit hex instance. Before writing, a process takes an
 * exclusive flock on "instance-<id>.lock" in that folder and keeps it open until it ends. Each
 * write goes through a fresh temporary file that is renamed over the target.
 * orphaned_recovery_files decides for each recovery file whether its writer still runs, by probing
 * that lock or else by pid and start time. It returns the files of ended writers, oldest first,
 * and clears stale temporaries and unnamed lock files.
 */
#include "startup/RecoveryFiles.h"

#include "util/JsonReader.h"
#include "util/JsonWriter.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarn {

namespace fs = std::filesystem;

namespace {

constexpr const char* PREFIX = "recovery-";
constexpr const char* SUFFIX = ".json";
constexpr const char* LOCK_PREFIX = "instance-";
constexpr const char* LOCK_SUFFIX = ".lock";
constexpr const char* TEMP_PREFIX = ".recovery-";
constexpr const char* TEMP_SUFFIX = ".tmp";
// random_hex makes instances of this length, and is_instance_id accepts exactly this length and
// nothing else.
constexpr std::size_t INSTANCE_LENGTH = 32;
// A temporary file of a write that was killed is removed once it is this old.
constexpr auto STALE_TEMPORARY = std::chrono::minutes(2);

bool starts_with(const std::string& text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool ends_with(const std::string& text, std::string_view suffix)
{
    return text.size() >= suffix.size()
        && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The errno text followed by the quoted path, in the form "<reason>: '<path>'".
std::string system_message(int err, const fs::path& path)
{
    return std::generic_category().message(err) + ": '" + path.string() + "'";
}

// One generator shared by all threads is seeded once and guarded by the mutex. Since 16 divides
// 2^64, gen() % 16 gives every digit the same chance.
std::string random_hex(std::size_t length)
{
    static std::mutex mutex;
    static std::mt19937_64 gen{std::random_device{}()};
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::lock_guard lock(mutex);
    std::string out;
    for (std::size_t i = 0; i < length; ++i)
        out += DIGITS[gen() % 16];
    return out;
}

// An instance id as this program writes it; anything else in a file is no instance
// (and is never made part of a path).
bool is_instance_id(const std::string& id)
{
    return id.size() == INSTANCE_LENGTH && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

// Only this process's own instance or an id that passed is_instance_id reaches here, so the name
// can't leave the folder.
fs::path lock_file_path(const fs::path& folder, const std::string& instance)
{
    return folder / (std::string(LOCK_PREFIX) + instance + LOCK_SUFFIX);
}

// Sole owner of a descriptor, closed on destruction unless released; it can't be copied, so only
// one owner ever closes it.
class Fd {
public:
    explicit Fd(int fd) : _fd(fd) { }
    ~Fd()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return _fd; }
    // Hands the descriptor over and leaves -1, so the destructor won't close it.
    int release() { return std::exchange(_fd, -1); }

private:
    int _fd;
};

// Compares device and inode of the open descriptor with what the name now refers to. lstat makes a
// symbolic link at the name count as a different file.
bool same_file(int fd, const fs::path& path)
{
    struct stat opened { };
    struct stat named { };
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev
        && opened.st_ino == named.st_ino;
}

// Takes this process's lock in the folder, or checks that the one taken earlier is
// still the file of that name (the folder may have been removed and made again).
// Kept open until the process ends.
Status hold_instance_lock(const fs::path& folder)
{
    static std::mutex mutex;
    // Folder to lock descriptor for the whole process. An entry is closed only when its file no
    // longer carries the name.
    static std::map<fs::path, int> held;
    std::lock_guard guard(mutex);
    const fs::path file = lock_file_path(folder, ProcessIdentity::of_this_process().instance);
    // If the name still refers to the held file, the lock stands. Otherwise the file was removed
    // or replaced, so the old descriptor is dropped and a new lock is taken.
    if (const auto found = held.find(folder); found != held.end()) {
        if (same_file(found->second, file))
            return ok_status();
        ::close(found->second);
        held.erase(found);
    }
    // Each attempt opens or creates the file, locks it and checks that the name still refers to
    // it. After 10 lost races the call fails with EAGAIN.
    for (int attempt = 0; attempt < 10; ++attempt) {
        Fd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.get() < 0)
            return Status::failure(system_message(errno, file));
        // A file system without locks: the process ids alone tell who runs.
        if (::flock(fd.get(), LOCK_EX) != 0 && errno != ENOLCK && errno != EOPNOTSUPP && errno != EINVAL)
            return Status::failure(system_message(errno, file));
        // Another program may have removed the file as stale between open and lock.
        if (same_file(fd.get(), file)) {
            // Moved into held so the descriptor, and with it the lock, stays open; the Fd would
            // otherwise close it at the end of scope.
            held[folder] = fd.release();
            return ok_status();
        }
    }
    return Status::failure(system_message(EAGAIN, file));
}

struct ProcStat {
    bool found = false;
    char state = 0;
    std::string started;
};

// Fields 3 (the state) and 22 (the start time in clock ticks after boot) of
// /proc/<pid>/stat. The command name (field 2) is in parentheses and may hold
// blanks, so count from its end.
ProcStat proc_stat(std::int64_t pid)
{
    ProcStat out;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!stat || !std::getline(stat, line))
        return out;
    // rfind, because the command name may itself hold ')'.
    const auto close = line.rfind(')');
    if (close == std::string::npos)
        return out;
    out.found = true;
    std::istringstream rest(line.substr(close + 1));
    std::string field;
    // The first token after ')' is field 3, e.g. "1234 (my prog) S 1 …" gives state 'S'. A shorter
    // line leaves started empty.
    for (int i = 3; i <= 22 && rest >> field; ++i) {
        if (i == 3)
            out.state = field.empty() ? '\0' : field[0];
        if (i == 22)
            out.started = field;
    }
    return out;
}

enum class LockProbe { Held, Free, Unknown };

LockProbe probe_lock(const fs::path& file)
{
    // O_NONBLOCK keeps a special file at the name from blocking the open; such a file is then
    // reported as Unknown.
    Fd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        return errno == ENOENT ? LockProbe::Free : LockProbe::Unknown;
    struct stat st { };
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return LockProbe::Unknown;
    // A shared non-blocking lock succeeds only when no process holds the exclusive one; closing fd
    // releases it at once.
    if (::flock(fd.get(), LOCK_SH | LOCK_NB) == 0)
        return LockProbe::Free;
    // Only EWOULDBLOCK proves a holder; other errors are Unknown, and the caller falls back to the
    // process check.
    return errno == EWOULDBLOCK ? LockProbe::Held : LockProbe::Unknown;
}

// Removes the lock file of an ended program, unless its owner took it meanwhile.
void remove_stale_lock(const fs::path& file)
{
    Fd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat st { };
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    // The unlink happens only while this call holds the exclusive lock and the name still refers
    // to the locked file. An owner waiting in hold_instance_lock then sees the name gone and
    // creates a new file.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && same_file(fd.get(), file))
        ::unlink(file.c_str());
}

// Loops over short writes and retries EINTR; any other error returns false with errno still set
// for the caller.
bool write_all(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

ProcessIdentity ProcessIdentity::of_this_process()
{
    // Built on the first call under the language's thread-safe static initialisation; every later
    // call returns the same identity, so the instance is stable for the process.
    static const ProcessIdentity self = [] {
        const auto pid = static_cast<std::int64_t>(::getpid());
        // started is empty when /proc can't be read for this pid.
        return ProcessIdentity{pid, proc_stat(pid).started, random_hex(INSTANCE_LENGTH)};
    }();
    return self;
}

bool ProcessIdentity::running() const
{
    // kill with 0 or a negative pid addresses process groups, so such ids count as not running.
    if (pid <= 0)
        return false;
    // This program writes an instance into every file: one without is not its own,
    // whatever process id it names.
    if (instance.empty() && pid == static_cast<std::int64_t>(::getpid()))
        return false;
    // Signal 0 only tests existence; EPERM means the process exists under another user, so it
    // counts as existing.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)
        return false;
    const ProcStat now = proc_stat(pid);
    // A killed process stays a zombie until its parent collects it.
    if (now.found && (now.state == 'Z' || now.state == 'X'))
        return false;
    // The id is in use: by the writer only when the start time matches too (where
    // either start time is unknown, the writer is taken to run).
    return started.empty() || now.started.empty() || now.started == started;
}

// Order of checks: an id that isn't a valid instance uses the pid alone. This process's own
// instance always counts as running. Otherwise a held or free lock decides, and only an Unknown
// probe falls back to the pid.
bool writer_running(const fs::path& folder, const ProcessIdentity& writer)
{
    if (!is_instance_id(writer.instance))
        return writer.running();
    // Answered before probing, so this process's own files are never listed as orphans, whatever
    // its lock file's state.
    if (writer.instance == ProcessIdentity::of_this_process().instance)
        return true;
    switch (probe_lock(lock_file_path(folder, writer.instance))) {
    case LockProbe::Held: return true;
    case LockProbe::Free: return false;
    case LockProbe::Unknown: break;
    }
    return writer.running();
}

fs::path recovery_file_path(const fs::path& folder, std::int64_t tab_number)
{
    // For example, tab 3 gives "recovery-<32 hex digits>-3.json". The instance keeps processes
    // sharing the folder apart.
    return folder
        / (std::string(PREFIX) + ProcessIdentity::of_this_process().instance + "-"
            + std::to_string(tab_number) + SUFFIX);
}

std::string recovery_file_bytes(
    const ProcessIdentity& writer, const std::string& file, int page, const nlohmann::ordered_json& record)
{
    // orphaned_recovery_files requires an integer pid and an object record; the other fields are
    // optional when read back.
    nlohmann::ordered_json content = nlohmann::ordered_json::object();
    content["pid"] = writer.pid;
    content["started"] = writer.started;
    content["instance"] = writer.instance;
    content["file"] = file;
    content["page"] = page;
    content["record"] = record;
    return to_file_form(content);
}

Status write_recovery_file(const fs::path& path, const std::string& bytes)
{
    fs::path folder = path.parent_path();
    // A bare file name has an empty parent; the current folder is used instead.
    if (folder.empty())
        folder = ".";
    std::error_code ec;
    // The error is ignored: a missing folder shows up as the lock file's open failing.
    fs::create_directories(folder, ec);
    // The lock is taken before any recovery file exists, so a reader that finds the file can find
    // its writer's lock held.
    if (const Status locked = hold_instance_lock(folder); !locked.ok())
        return locked;

    struct stat st { };
    // lstat sees a link as a link. A link or a non-regular file refuses the write; a missing name
    // is fine.
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            return Status::failure("A symbolic link stands at the recovery file's name and is not followed, "
                                   "so nothing was written: '"
                + path.string() + "'");
        if (!S_ISREG(st.st_mode))
            return Status::failure("Not a regular file, so nothing was written: '" + path.string() + "'");
    } else if (errno != ENOENT) {
        return Status::failure(system_message(errno, path));
    }

    fs::path tmp;
    int raw_fd = -1;
    // Up to 100 random names are tried, each opened with O_EXCL. EEXIST tries another name; any
    // other error ends the call at once.
    for (int attempt = 0; attempt < 100 && raw_fd < 0; ++attempt) {
        tmp = folder / (std::string(TEMP_PREFIX) + random_hex(16) + TEMP_SUFFIX);
        raw_fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (raw_fd < 0 && errno != EEXIST)
            return Status::failure(system_message(errno, path));
    }
    if (raw_fd < 0)
        return Status::failure(system_message(EEXIST, tmp));
    Fd fd(raw_fd);
    // Closes the descriptor before removing the temporary, so no partial file stays behind.
    const auto fail = [&](int err) {
        ::close(fd.release());
        ::unlink(tmp.c_str());
        return Status::failure(system_message(err, path));
    };
    // The data is flushed to disk before the rename, so the name never refers to a partly written
    // file.
    if (!write_all(fd.get(), bytes) || ::fsync(fd.get()) != 0)
        return fail(errno);
    // rename() replaces whatever has the name by then, a link included; it never
    // writes through one.
    if (::rename(tmp.c_str(), path.c_str()) != 0)
        return fail(errno);
    return ok_status();
}

std::vector<RecoveryEntry> orphaned_recovery_files(const fs::path& folder)
{
    std::vector<std::pair<fs::file_time_type, RecoveryEntry>> found;
    std::set<std::string> named_instances;
    std::vector<std::pair<fs::path, std::string>> lock_files;
    const std::string own_instance = ProcessIdentity::of_this_process().instance;
    const auto now = fs::file_time_type::clock::now();
    std::error_code ec;
    // An unreadable folder gives an empty list; an error during iteration ends the loop with what
    // was found so far.
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code status_ec;
        // is_regular_file follows links, so the is_symlink test is what keeps a link to a regular
        // file out.
        if (!it->is_regular_file(status_ec) || it->is_symlink(status_ec))
            continue;
        if (starts_with(name, LOCK_PREFIX) && ends_with(name, LOCK_SUFFIX)) {
            // The instance is the text between prefix and suffix: "instance-abc.lock" gives "abc".
            lock_files.emplace_back(it->path(),
                name.substr(std::string_view(LOCK_PREFIX).size(),
                    name.size() - std::string_view(LOCK_PREFIX).size()
                        - std::string_view(LOCK_SUFFIX).size()));
            continue;
        }
        if (starts_with(name, TEMP_PREFIX) && ends_with(name, TEMP_SUFFIX)) {
            std::error_code time_ec;
            const auto changed = fs::last_write_time(it->path(), time_ec);
            // A younger temporary may be another process's write still in progress. A removal
            // error is ignored.
            if (!time_ec && now - changed > STALE_TEMPORARY)
                fs::remove(it->path(), time_ec);
            continue;
        }
        if (!starts_with(name, PREFIX) || !ends_with(name, SUFFIX))
            continue;
        auto content = read_json_file(it->path());
        if (!content || !content->is_object())
            continue;
        const auto& c = *content;
        const auto record = c.find("record");
        const auto pid = c.find("pid");
        // A file without an object record and an integer pid is skipped and left in the folder.
        if (record == c.end() || !record->is_object() || pid == c.end() || !pid->is_number_integer())
            continue;
        RecoveryEntry entry;
        entry.path = it->path();
        entry.writer.pid = pid->get<std::int64_t>();
        if (const auto started = c.find("started"); started != c.end() && started->is_string())
            entry.writer.started = started->get<std::string>();
        if (const auto instance = c.find("instance"); instance != c.end() && instance->is_string())
            entry.writer.instance = instance->get<std::string>();
        // Recorded before the running check, so the lock file of every recovery file's writer,
        // live or ended, is kept.
        named_instances.insert(entry.writer.instance);
        if (writer_running(folder, entry.writer))
            continue;
        if (const auto file = c.find("file"); file != c.end() && file->is_string())
            entry.file = file->get<std::string>();
        if (const auto page = c.find("page"); page != c.end() && page->is_number_integer())
            entry.page = static_cast<int>(std::clamp<std::int64_t>(page->get<std::int64_t>(), 0, 5));
        entry.record = *record;
        std::error_code time_ec;
        // When the time can't be read, the error-code overload yields file_time_type::min(), which
        // sorts that file first.
        found.emplace_back(fs::last_write_time(it->path(), time_ec), std::move(entry));
    }
    // Lock files that aren't this process's and that no recovery file names are candidates;
    // remove_stale_lock deletes only those no one holds.
    for (const auto& [file, instance] : lock_files)
        if (instance != own_instance && !named_instances.count(instance))
            remove_stale_lock(file);
    // Oldest first by modification time; equal times are ordered by path, so the order is the same
    // on every call.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second.path < b.second.path;
    });
    std::vector<RecoveryEntry> entries;
    for (auto& [time, entry] : found)
        entries.push_back(std::move(entry));
    return entries;
}

}  // namespace zarn
