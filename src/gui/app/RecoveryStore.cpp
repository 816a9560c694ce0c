#include "app/RecoveryStore.h"

#include <system_error>

namespace zarn {

RecoveryStore& RecoveryStore::instance()
{
    static RecoveryStore store;
    return store;
}

RecoveryStore::RecoveryStore() : _worker([this] { run(); })
{
}

RecoveryStore::~RecoveryStore()
{
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    _worker.join();
}

void RecoveryStore::write(const std::filesystem::path& path, const ProcessIdentity& writer, std::string file,
    int page, nlohmann::ordered_json record)
{
    enqueue(Job{path, Job::Content{writer, std::move(file), page, std::move(record)}});
}

void RecoveryStore::remove(const std::filesystem::path& path)
{
    enqueue(Job{path, std::nullopt});
}

void RecoveryStore::set_listener(Listener listener)
{
    std::lock_guard lock(_mutex);
    _listener = std::move(listener);
}

void RecoveryStore::enqueue(Job job)
{
    {
        std::lock_guard lock(_mutex);
        // A write not yet begun for the same file is out of date; a removal after it
        // makes it pointless too. Only the last waiting job of a file can be replaced,
        // so the order of a file's jobs is kept.
        if (!_jobs.empty() && _jobs.back().path == job.path && _jobs.back().content)
            _jobs.back() = std::move(job);
        else
            _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
}

void RecoveryStore::flush()
{
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _jobs.empty() && !_busy; });
}

void RecoveryStore::run()
{
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stop || !_jobs.empty(); });
        if (_jobs.empty()) {
            if (_stop)
                return;
            continue;
        }
        Job job = std::move(_jobs.front());
        _jobs.pop_front();
        _busy = true;
        lock.unlock();
        if (job.content) {
            // A failed write keeps the previous file; the listener hears of it.
            const Status written = write_recovery_file(job.path,
                recovery_file_bytes(
                    job.content->writer, job.content->file, job.content->page, job.content->record));
            Listener listener;
            {
                std::lock_guard listener_lock(_mutex);
                listener = _listener;
            }
            if (listener)
                listener(job.path, written);
        } else {
            std::error_code ec;
            std::filesystem::remove(job.path, ec);
        }
        lock.lock();
        _busy = false;
        if (_jobs.empty())
            _idle.notify_all();
    }
}

}  // namespace zarn
