/*
 * Keeps one crash-recovery file per character tab. A single-shot timer, restarted by on_refresh
 * while the character is unsaved, ends in write_now, which hands the record to the shared
 * RecoveryStore. The store reports each write's outcome through one listener, set up by the first
 * TabRecovery made. That outcome is queued to the main thread and matched by path against the
 * registry of live TabRecovery objects. A failure marks that tab failing, restarts its timer for a
 * retry and shows one warning until some write succeeds again; discard removes a file only when
 * this object has written or adopted one.
 */
#include "app/TabRecovery.h"

#include "app/CharacterTab.h"
#include "app/RecoveryStore.h"
#include "model/CharacterState.h"
#include "startup/Folders.h"
#include "ui/Dialogs.h"
#include "ui/Look.h"
#include "util/QtText.h"

#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace zarn {

namespace {

std::int64_t next_tab_number()
{
    // Numbers start at 1 and only grow for the life of the process, so every TabRecovery gets a
    // file name of its own, even after earlier tabs have closed.
    static std::int64_t number = 0;
    return ++number;
}

std::vector<TabRecovery*>& live_recoveries()
{
    static std::vector<TabRecovery*> live;
    return live;
}

// Set while a failure has been said and no write has succeeded since.
bool failure_said = false;

}  // namespace

TabRecovery::TabRecovery(CharacterTab& tab)
    : QObject(&tab), _tab(tab), _path(recovery_file_path(RECOVERY_DIR(), next_tab_number())), _own_path(_path)
{
    // The static lambda runs once per process, at the first TabRecovery built, so the listener and
    // the aboutToQuit flush are installed once however many tabs are made.
    static const bool listening = [] {
        RecoveryStore::instance().set_listener([](const std::filesystem::path& path, const Status& outcome) {
            const QString error = outcome.ok() ? QString() : qs(outcome.error());
            // The outcome is posted to the application object as a queued call that holds copies
            // of the path and the error text; with no application object it is dropped.
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app, [path, error] { on_written(path, error); }, Qt::QueuedConnection);
        });
        // The writes still queued are done while the application object exists.
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
            [] { RecoveryStore::instance().flush(); });
        return true;
    }();
    (void)listening;
    live_recoveries().push_back(this);
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &TabRecovery::write_now);
}

TabRecovery::~TabRecovery()
{
    auto& live = live_recoveries();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    discard();
}

void TabRecovery::on_refresh()
{
    if (_tab.state.unsaved())
        _timer.start(_delay_ms);
    else
        discard();
}

void TabRecovery::write_now()
{
    _timer.stop();
    // A record that cannot be taken (a skill level that is no number) leaves the last
    // file written as it is.
    Result<nlohmann::ordered_json> record = _tab.state.to_dict();
    if (!record.ok())
        return;
    RecoveryStore::instance().write(_path, ProcessIdentity::of_this_process(),
        QFile::encodeName(_tab.file_path()).toStdString(), _tab.current_page(), std::move(*record));
    // Set once the write is queued, before its outcome is known, so discard removes the file even
    // if that write later fails.
    _written = true;
}

void TabRecovery::discard()
{
    _timer.stop();
    _failing = false;
    if (!_written)
        return;
    RecoveryStore::instance().remove(_path);
    _written = false;
}

void TabRecovery::adopt(const std::filesystem::path& existing)
{
    _path = existing;
    _written = true;
}

void TabRecovery::drop_adopted()
{
    _path = _own_path;
    _written = false;
}

void TabRecovery::on_written(const std::filesystem::path& path, const QString& error)
{
    const auto& live = live_recoveries();
    // An outcome finds a tab by its current path: one for a tab that has gone, or whose path has
    // since changed through adopt or drop_adopted, finds none.
    const auto found =
        std::find_if(live.begin(), live.end(), [&](const TabRecovery* r) { return r->_path == path; });
    if (error.isEmpty()) {
        failure_said = false;
        if (found != live.end())
            (*found)->_failing = false;
        return;
    }
    // A failure that belongs to no live tab changes nothing, not even failure_said.
    if (found == live.end())
        return;
    QPointer<TabRecovery> recovery = *found;
    recovery->_failing = true;
    // Tried again later, while there is something to protect.
    if (recovery->_tab.state.unsaved() && !recovery->_timer.isActive())
        recovery->_timer.start(std::max(RETRY_MS, recovery->_delay_ms));
    if (failure_said)
        return;
    failure_said = true;
    dialogs().warning(recovery->_tab.window(), look::tq("title_recovery_failed", "Crash recovery"),
        look::tq("msg_recovery_failed",
            "Unsaved changes could not be written to the recovery folder:\n{error}\n\nThey are not "
            "protected against a crash until this is fixed; the program keeps trying.")
            .replace(QLatin1String("{error}"), error));
}

}  // namespace zarn
