#include "util/FileIo.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarn {

namespace {

namespace fs = std::filesystem;

std::string system_message(int err, const fs::path& path)
{
    return std::generic_category().message(err) + ": '" + path.string() + "'";
}

// The path with each NUL shown as "\0", for a message.
std::string printable_path(const fs::path& path)
{
    std::string out;
    for (const char c : path.native()) {
        if (c == '\0')
            out += "\\0";
        else
            out += c;
    }
    return out;
}

// Closes the descriptor on every path out.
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
    int release()
    {
        int fd = _fd;
        _fd = -1;
        return fd;
    }

private:
    int _fd;
};

bool write_all(int fd, std::string_view bytes)
{
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Temporary files are named ".zarn2nd-<12 letters or digits>.tmp", whatever the
// name of the file being saved: a name of the longest legal length must still get
// a temporary sibling, and the program must know its own leftovers.
constexpr std::string_view TEMP_PREFIX = ".zarn2nd-";
constexpr std::string_view TEMP_SUFFIX = ".tmp";
constexpr std::string_view TEMP_ALPHABET = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t TEMP_RANDOM_LENGTH = 12;

std::string temporary_name()
{
    static std::mt19937_64 gen{std::random_device{}()};
    std::string name(TEMP_PREFIX);
    for (std::size_t i = 0; i < TEMP_RANDOM_LENGTH; ++i)
        name += TEMP_ALPHABET[gen() % TEMP_ALPHABET.size()];
    name += TEMP_SUFFIX;
    return name;
}

// Earlier versions of the program named the temporary file after the target:
// "." + name + "." + 8 letters or digits + ".tmp". Their leftovers are recognised
// only for the file being saved, by that exact form.
constexpr std::size_t OLD_TEMP_RANDOM_LENGTH = 8;

bool is_old_temporary_name(std::string_view name, std::string_view target)
{
    if (target.empty() || name.size() != 1 + target.size() + 1 + OLD_TEMP_RANDOM_LENGTH + TEMP_SUFFIX.size()
        || name[0] != '.' || name.substr(1, target.size()) != target || name[1 + target.size()] != '.'
        || name.substr(name.size() - TEMP_SUFFIX.size()) != TEMP_SUFFIX)
        return false;
    const auto random = name.substr(2 + target.size(), OLD_TEMP_RANDOM_LENGTH);
    return random.find_first_not_of(TEMP_ALPHABET) == std::string_view::npos;
}

bool is_temporary_name(std::string_view name)
{
    if (name.size() != TEMP_PREFIX.size() + TEMP_RANDOM_LENGTH + TEMP_SUFFIX.size()
        || name.substr(0, TEMP_PREFIX.size()) != TEMP_PREFIX
        || name.substr(name.size() - TEMP_SUFFIX.size()) != TEMP_SUFFIX)
        return false;
    const auto random = name.substr(TEMP_PREFIX.size(), TEMP_RANDOM_LENGTH);
    return random.find_first_not_of(TEMP_ALPHABET) == std::string_view::npos;
}

// A save that was killed leaves its temporary file behind. Such a file is removed
// when it has not changed for this long and no one holds its lock: a save in
// progress, of this process or another instance, holds the lock on its temporary
// file from just after creating it until it is renamed, and the age covers the
// instant in between.
constexpr auto STALE_AFTER = std::chrono::minutes(2);

// `target` is the name of the file being saved in `dir`.
void remove_stale_temporaries(const fs::path& dir, std::string_view target)
{
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    const auto now = fs::file_time_type::clock::now();
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& candidate = it->path();
        const std::string name = candidate.filename().native();
        if (!is_temporary_name(name) && !is_old_temporary_name(name, target))
            continue;
        // Never follows a link, and only regular files of this process's user.
        Fd fd(::open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        struct stat st { };
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        std::error_code time_ec;
        const auto changed = fs::last_write_time(candidate, time_ec);
        if (time_ec || now - changed < STALE_AFTER)
            continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        ::unlink(candidate.c_str());
    }
}

// Follows a chain of symbolic links to the file they name, also when that file does
// not exist yet (the save then creates it).
Result<fs::path> resolve_links(const fs::path& requested)
{
    fs::path path = requested;
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(path, ec))
            return path;
        const fs::path target = fs::read_symlink(path, ec);
        if (ec)
            return Result<fs::path>::failure(system_message(ec.value(), requested));
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return Result<fs::path>::failure(system_message(ELOOP, requested));
}

// What an existing file that is no regular file is, for the message that refuses
// to save over it.
const char* kind_of_special_file(mode_t mode)
{
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

}  // namespace

Result<std::string> read_whole_file(const fs::path& path)
{
    if (path.native().find('\0') != std::string::npos)
        return Result<std::string>::failure(
            "The file name holds a NUL character, which no file name may hold: '" + printable_path(path)
            + "'");
    // Non-blocking, so that opening a pipe with no writer does not wait; it has no
    // effect on the regular files that are read.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        return Result<std::string>::failure(system_message(errno, path));
    struct stat st { };
    if (::fstat(fd.get(), &st) != 0)
        return Result<std::string>::failure(system_message(errno, path));
    if (S_ISDIR(st.st_mode))
        return Result<std::string>::failure(system_message(EISDIR, path));
    if (!S_ISREG(st.st_mode))
        return Result<std::string>::failure("Not a regular file: '" + path.string() + "'");
    auto too_large = [&] {
        return Result<std::string>::failure("File too large (more than "
            + std::to_string(MAX_READ_BYTES / (1024 * 1024)) + " MiB): '" + path.string() + "'");
    };
    if (static_cast<std::uintmax_t>(st.st_size) > MAX_READ_BYTES)
        return too_large();
    try {
        std::string out;
        out.reserve(static_cast<std::size_t>(st.st_size));
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd.get(), buf, sizeof buf);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return Result<std::string>::failure(system_message(errno, path));
            }
            if (n == 0)
                break;
            // The file may grow while it is read.
            if (out.size() + static_cast<std::size_t>(n) > MAX_READ_BYTES)
                return too_large();
            out.append(buf, static_cast<std::size_t>(n));
        }
        return out;
    } catch (const std::bad_alloc&) {
        return Result<std::string>::failure(std::string(OUT_OF_MEMORY) + ": '" + path.string() + "'");
    }
}

Status safe_save(const fs::path& requested, std::string_view bytes)
{
    // The system takes a path up to its first NUL: the rest would be dropped
    // silently and another file written in the place of the one asked for.
    if (requested.native().find('\0') != std::string::npos)
        return Status::failure("The file name holds a NUL character, which no file name may hold: '"
            + printable_path(requested) + "'");
    auto resolved = resolve_links(requested);
    if (!resolved)
        return resolved.error_value();
    const fs::path path = std::move(resolved).value();
    fs::path dir = path.parent_path();
    if (dir.empty())
        dir = ".";

    // Keep the mode of the file being replaced; a new file follows the umask.
    struct stat old_stat { };
    const bool replacing = ::stat(path.c_str(), &old_stat) == 0;
    if (replacing && S_ISDIR(old_stat.st_mode))
        return Status::failure(system_message(EISDIR, path));
    // A device, pipe or socket is never replaced by a regular file: it stays as it was.
    if (replacing && !S_ISREG(old_stat.st_mode))
        return Status::failure("Not a regular file (" + std::string(kind_of_special_file(old_stat.st_mode))
            + "), so nothing was written: '" + path.string() + "'");

    remove_stale_temporaries(dir, path.filename().native());

    fs::path tmp;
    int raw_fd = -1;
    for (int attempt = 0; attempt < 100 && raw_fd < 0; ++attempt) {
        tmp = dir / temporary_name();
        raw_fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (raw_fd < 0 && errno != EEXIST)
            return Status::failure(system_message(errno, path));
    }
    if (raw_fd < 0)
        return Status::failure(system_message(EEXIST, tmp));
    Fd fd(raw_fd);
    // Marks the file as a save in progress for other instances (see above); a file
    // system without locks still has the age rule.
    (void)::flock(fd.get(), LOCK_EX | LOCK_NB);

    auto fail = [&](int err) {
        ::close(fd.release());
        ::unlink(tmp.c_str());
        return Status::failure(system_message(err, path));
    };
    if (!write_all(fd.get(), bytes))
        return fail(errno);
    if (replacing && ::fchmod(fd.get(), old_stat.st_mode & 07777) != 0)
        return fail(errno);
    if (::fsync(fd.get()) != 0)
        return fail(errno);
    // Renamed while still open and locked; once fsync has succeeded the data is on
    // disk, so the close that follows cannot lose it.
    if (::rename(tmp.c_str(), path.c_str()) != 0)
        return fail(errno);
    ::close(fd.release());
    // Make the rename itself durable; a failure here no longer endangers any data.
    Fd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir_fd.get() >= 0)
        ::fsync(dir_fd.get());
    return ok_status();
}

}  // namespace zarn
