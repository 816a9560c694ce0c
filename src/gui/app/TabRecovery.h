#pragma once
// Crash recovery of one character tab. While the character has unsaved changes, its
// record is written into the recovery folder 2 seconds after the last change (every
// change starts the wait anew), with the file it belongs to and the page shown. The
// file goes when the character is saved or loaded (it is clean then), and when the
// tab goes (closed or quit with its changes discarded). A crash leaves it for the
// next start to offer.
//
// A write that fails (a full or read-only recovery folder) is said once, in a box,
// until a write succeeds again; the tab tries again RETRY_MS later while its
// character stays unsaved.

#include <QObject>
#include <QTimer>

#include <filesystem>

namespace zarn {

class CharacterTab;

class TabRecovery : public QObject {
    Q_OBJECT
public:
    static constexpr int DELAY_MS = 2000;
    static constexpr int RETRY_MS = 30000;

    explicit TabRecovery(CharacterTab& tab);
    ~TabRecovery() override;

    // The tab's refresh calls this: a character with unsaved changes is written after
    // the wait; a clean one has no recovery file.
    void on_refresh();
    // Takes the record now and queues its write (what the wait ends in).
    void write_now();
    // Removes the recovery file (if one was written) and stops the wait.
    void discard();
    // Takes over a recovery file a program that ended left (the character restored
    // into this tab): the next write replaces it, so it is never removed before a
    // newer copy is safely written; saving or discarding removes it.
    void adopt(const std::filesystem::path& existing);
    // Leaves the adopted file as it is and goes back to the tab's own name.
    void drop_adopted();

    const std::filesystem::path& path() const { return _path; }
    bool pending() const { return _timer.isActive(); }
    int delay_ms() const { return _delay_ms; }
    // Tests shorten the wait.
    void set_delay_ms(int ms)
    {
        _delay_ms = ms;
        if (_timer.isActive())
            _timer.start(ms);
    }
    // Whether the last write of this tab failed (and a retry waits).
    bool failing() const { return _failing; }

private:
    // The outcome of a write, back on the main thread.
    static void on_written(const std::filesystem::path& path, const QString& error);

    CharacterTab& _tab;
    QTimer _timer;
    int _delay_ms = DELAY_MS;
    std::filesystem::path _path;
    std::filesystem::path _own_path;
    bool _written = false;
    bool _failing = false;
};

}  // namespace zarn
