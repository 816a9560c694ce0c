#pragma once
// Writes and removes recovery files on a worker thread of its own, in the order they
// were asked for, so that a keystroke never waits on the disk: the main thread only
// takes the character's record and queues it. A write still waiting in the queue is
// replaced by a newer one for the same file. The queue is emptied before the process
// ends (and whenever flush() is called). Each write's outcome goes to the listener,
// called on the worker thread.

#include "startup/RecoveryFiles.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace zarn {

class RecoveryStore {
public:
    static RecoveryStore& instance();

    RecoveryStore();
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore&) = delete;
    RecoveryStore& operator=(const RecoveryStore&) = delete;

    void write(const std::filesystem::path& path, const ProcessIdentity& writer, std::string file, int page,
        nlohmann::ordered_json record);
    void remove(const std::filesystem::path& path);
    // Waits until every queued write and removal is done.
    void flush();

    using Listener = std::function<void(const std::filesystem::path& path, const Status& outcome)>;
    // Called after every write, on the worker thread; set before the first write.
    void set_listener(Listener listener);

private:
    struct Job {
        std::filesystem::path path;
        // A write: what goes into the file; none: a removal.
        struct Content {
            ProcessIdentity writer;
            std::string file;
            int page = 0;
            nlohmann::ordered_json record;
        };
        std::optional<Content> content;
    };

    void enqueue(Job job);
    void run();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<Job> _jobs;
    Listener _listener;
    bool _busy = false;
    bool _stop = false;
    std::thread _worker;
};

}  // namespace zarn
