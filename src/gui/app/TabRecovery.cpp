#include "app/TabRecovery.h"

#include "app/CharacterTab.h"
#include "app/RecoveryStore.h"
#include "model/CharacterState.h"
#include "startup/Folders.h"

#include <nlohmann/json.hpp>

#include <QFile>

namespace zarn {

namespace {

std::int64_t next_tab_number()
{
    static std::int64_t number = 0;
    return ++number;
}

}  // namespace

TabRecovery::TabRecovery(CharacterTab& tab)
    : QObject(&tab), _tab(tab), _path(recovery_file_path(RECOVERY_DIR(), next_tab_number()))
{
    _timer.setSingleShot(true);
    _timer.setInterval(DELAY_MS);
    connect(&_timer, &QTimer::timeout, this, &TabRecovery::write_now);
}

TabRecovery::~TabRecovery()
{
    discard();
}

void TabRecovery::on_refresh()
{
    if (_tab.state.unsaved())
        _timer.start();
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
    static const ProcessIdentity self = ProcessIdentity::of_this_process();
    RecoveryStore::instance().write(_path, self, QFile::encodeName(_tab.file_path()).toStdString(),
        _tab.current_page(), std::move(*record));
    _written = true;
}

void TabRecovery::discard()
{
    _timer.stop();
    if (!_written)
        return;
    RecoveryStore::instance().remove(_path);
    _written = false;
}

}  // namespace zarn
