#pragma once
// Crash recovery of one character tab. While the character has unsaved changes, its
// record is written into the recovery folder 2 seconds after the last change (every
// change starts the wait anew), with the file it belongs to and the page shown. The
// file goes when the character is saved or loaded (it is clean then), and when the
// tab goes (closed or quit with its changes discarded). A crash leaves it for the
// next start to offer.

#include <QObject>
#include <QTimer>

#include <filesystem>

namespace zarn {

class CharacterTab;

class TabRecovery : public QObject {
    Q_OBJECT
public:
    static constexpr int DELAY_MS = 2000;

    explicit TabRecovery(CharacterTab& tab);
    ~TabRecovery() override;

    // The tab's refresh calls this: a character with unsaved changes is written after
    // the wait; a clean one has no recovery file.
    void on_refresh();
    // Takes the record now and queues its write (what the wait ends in).
    void write_now();
    // Removes the recovery file (if one was written) and stops the wait.
    void discard();

    const std::filesystem::path& path() const { return _path; }
    bool pending() const { return _timer.isActive(); }
    int delay_ms() const { return _timer.interval(); }
    // Tests shorten the wait.
    void set_delay_ms(int ms) { _timer.setInterval(ms); }

private:
    CharacterTab& _tab;
    QTimer _timer;
    std::filesystem::path _path;
    bool _written = false;
};

}  // namespace zarn
