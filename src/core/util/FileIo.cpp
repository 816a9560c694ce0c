#include "util/FileIo.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarn {

namespace {

namespace fs = std::filesystem;

std::string system_message(int err, const fs::path& path)
{
    return std::generic_category().message(err) + ": '" + path.string() + "'";
}

// Closes the descriptor on every path out.
class Fd {
public:
    explicit Fd(int fd) : _fd(fd) {}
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

std::string random_suffix()
{
    static std::mt19937_64 gen{std::random_device{}()};
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string s;
    for (int i = 0; i < 8; ++i)
        s += alphabet[gen() % (sizeof alphabet - 1)];
    return s;
}

} // namespace

Result<std::string> read_whole_file(const fs::path& path)
{
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return Result<std::string>::failure(system_message(errno, path));
    std::string out;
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
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

Status safe_save(const fs::path& requested, std::string_view bytes)
{
    std::error_code ec;
    fs::path path = requested;
    if (fs::is_symlink(path, ec)) {
        fs::path target = fs::weakly_canonical(path, ec);
        if (!ec)
            path = target;
    }
    fs::path dir = path.parent_path();
    if (dir.empty())
        dir = ".";

    // Keep the mode of the file being replaced; a new file follows the umask.
    struct stat old_stat {};
    const bool replacing = ::stat(path.c_str(), &old_stat) == 0;
    if (replacing && S_ISDIR(old_stat.st_mode))
        return Status::failure(system_message(EISDIR, path));

    fs::path tmp;
    int raw_fd = -1;
    for (int attempt = 0; attempt < 100 && raw_fd < 0; ++attempt) {
        tmp = dir / ("." + path.filename().string() + "." + random_suffix() + ".tmp");
        raw_fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (raw_fd < 0 && errno != EEXIST)
            return Status::failure(system_message(errno, path));
    }
    if (raw_fd < 0)
        return Status::failure(system_message(EEXIST, tmp));
    Fd fd(raw_fd);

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
    if (::close(fd.release()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return Status::failure(system_message(err, path));
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return Status::failure(system_message(err, path));
    }
    // Make the rename itself durable; a failure here no longer endangers any data.
    Fd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir_fd.get() >= 0)
        ::fsync(dir_fd.get());
    return ok_status();
}

} // namespace zarn
