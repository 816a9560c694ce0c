#include "windows/InstallDialog.h"

#include "ui/AppIcon.h"
#include "ui/Dialogs.h"
#include "rules/RulesConfig.h"
#include "startup/Folders.h"
#include "startup/LanguageDiscovery.h"
#include "startup/LanguageInstall.h"
#include "startup/Prefs.h"
#include "ui/Fonts.h"
#include "ui/Look.h"
#include "util/FileIo.h"
#include "util/JsonWriter.h"
#include "util/QtText.h"

#include <nlohmann/json.hpp>

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <system_error>

namespace zarn {

namespace {

using look::georgia;

QString path_text(const std::filesystem::path& path)
{
    return QString::fromStdU16String(path.u16string());
}

// Only files that can be read are offered: a folder, a dangling link or a file
// without read permission would only fail at "Install selected".
std::vector<std::filesystem::path> readable(std::vector<std::filesystem::path> files)
{
    std::erase_if(files, [](const std::filesystem::path& file) { return !read_whole_file(file).ok(); });
    return files;
}

// The preferences' `lang`, empty when it is not a text.
std::string stored_lang()
{
    const auto prefs = _load_prefs();
    const auto it = prefs.find("lang");
    return it != prefs.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A widget in a row with the given space around it.
QHBoxLayout* padded(QWidget* widget, int left, int top, int right, int bottom)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(left, top, right, bottom);
    row->addWidget(widget);
    return row;
}

}  // namespace

InstallDialog::InstallDialog(
    std::vector<std::filesystem::path> offered, const QString& reason, QWidget* parent)
    : QDialog(parent), _offered(readable(std::move(offered)))
{
    setObjectName(QStringLiteral("install_dialog"));
    setWindowTitle(QStringLiteral("ZARN 2nd — Language Setup"));
    setWindowIcon(app_icon());
    setModal(true);
    _build(reason);
}

void InstallDialog::_build(const QString& reason)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Not resizable: the window keeps the size of its content.
    column->setSizeConstraint(QLayout::SetFixedSize);

    auto* heading = new QLabel(QStringLiteral("ZARN 2nd Edition — Language Setup"), this);
    heading->setObjectName(QStringLiteral("install_heading"));
    heading->setFont(georgia(11, true));
    heading->setAlignment(Qt::AlignCenter);
    heading->setContentsMargins(0, 8, 0, 8);
    column->addLayout(padded(heading, 20, 0, 20, 0));

    if (!reason.isEmpty()) {
        auto* why = new QLabel(reason, this);
        why->setObjectName(QStringLiteral("install_reason"));
        why->setFont(georgia(9, false, true));
        why->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QPalette palette = why->palette();
        palette.setColor(QPalette::WindowText, QColor(QStringLiteral("#aa2200")));
        why->setPalette(palette);
        column->addLayout(padded(why, 20, 0, 20, 4));
    }

    auto* intro =
        new QLabel(QStringLiteral("Config folder:  %1\n\nSelect the language file(s) to install and "
                                  "choose the default:")
                       .arg(path_text(CONFIG_DIR())),
            this);
    intro->setObjectName(QStringLiteral("install_folder"));
    intro->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addLayout(padded(intro, 20, 0, 20, 0));

    auto* table = new QFrame(this);
    table->setObjectName(QStringLiteral("install_table"));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(2, 1);
    const QFont heading_font = georgia(9, true);
    auto* install_heading = new QLabel(QStringLiteral("Install"), table);
    auto* default_heading = new QLabel(QStringLiteral("Default"), table);
    for (QLabel* label : {install_heading, default_heading}) {
        label->setFont(heading_font);
        label->setMinimumWidth(char_width_px(heading_font, 8));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default_heading->setContentsMargins(12, 0, 0, 0);
    grid->addWidget(install_heading, 0, 0, Qt::AlignLeft);
    grid->addWidget(default_heading, 0, 1, Qt::AlignLeft);

    _default_group = new QButtonGroup(this);
    _default_group->setExclusive(true);
    for (int i = 0; i < row_count(); ++i) {
        auto* check = new QCheckBox(qs(offered_label(_offered[i])), table);
        check->setObjectName(QStringLiteral("install_check_%1").arg(i));
        check->setFont(georgia(10));
        check->setChecked(true);
        // Every way the box changes (click, Space, the accessibility Toggle action)
        // reaches the rule, not only a click.
        connect(check, &QCheckBox::toggled, this, [this, i] { _on_tick(i); });
        grid->addWidget(check, i + 1, 0, Qt::AlignLeft);

        auto* radio = new QRadioButton(table);
        radio->setObjectName(QStringLiteral("install_default_%1").arg(i));
        // The button has no text of its own: its name joins the column and the row.
        radio->setAccessibleName(QStringLiteral("Default: %1").arg(check->text()));
        radio->setChecked(i == _default_idx);
        _default_group->addButton(radio, i);
        auto* holder = new QHBoxLayout;
        holder->setContentsMargins(20, 0, 0, 0);
        holder->addWidget(radio);
        grid->addLayout(holder, i + 1, 1, Qt::AlignLeft);

        _checks << check;
        _radios << radio;
    }
    connect(_default_group, &QButtonGroup::idToggled, this, [this](int row, bool on) {
        if (on)
            _on_default(row);
    });
    // The rows scroll only when the whole window would not fit on the screen (many
    // languages on a small screen); otherwise the area is exactly the grid's size.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("install_scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setWidget(table);
    const QSize grid_size = table->sizeHint();
    scroll->setMinimumWidth(grid_size.width());
    scroll->setFixedHeight(grid_size.height());
    column->addLayout(padded(scroll, 20, 8, 20, 8));

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 12);
    buttons->setSpacing(0);
    auto* install = new QPushButton(QStringLiteral("Install selected"), this);
    install->setObjectName(QStringLiteral("btn_install"));
    install->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel / Exit"), this);
    cancel->setObjectName(QStringLiteral("btn_cancel_exit"));
    for (QPushButton* button : {install, cancel}) {
        button->setMinimumWidth(char_width_px(button->font(), 18));
        buttons->addSpacing(6);
        buttons->addWidget(button);
        buttons->addSpacing(6);
    }
    buttons->addStretch(1);
    connect(install, &QPushButton::clicked, this, &InstallDialog::_install);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    column->addLayout(buttons);

    // Room for the window's title bar and frame, which the layout does not count.
    constexpr int FRAME_ALLOWANCE = 48;
    constexpr int MIN_ROWS_HEIGHT = 120;
    if (const QScreen* shown_on = screen()) {
        const int room = shown_on->availableGeometry().height() - FRAME_ALLOWANCE;
        const int excess = column->sizeHint().height() - room;
        if (excess > 0) {
            const int height = std::max(grid_size.height() - excess, MIN_ROWS_HEIGHT);
            scroll->setMinimumWidth(grid_size.width() + scroll->verticalScrollBar()->sizeHint().width());
            scroll->setFixedHeight(height);
        }
    }
}

bool InstallDialog::ticked(int row) const
{
    return row >= 0 && row < _checks.size() && _checks[row]->isChecked();
}

void InstallDialog::_on_tick(int row)
{
    if (ticked(row) || row != _default_idx)
        return;
    for (int i = 0; i < _checks.size(); ++i) {
        if (i != row && ticked(i)) {
            _default_idx = i;
            _radios[i]->setChecked(true);
            return;
        }
    }
}

void InstallDialog::_on_default(int row)
{
    _default_idx = row;
    _radios[row]->setChecked(true);
    _checks[row]->setChecked(true);
}

std::vector<std::string> InstallDialog::_unusable(const std::vector<std::filesystem::path>& files)
{
    // Each file as start-up would apply it; nothing is put in force here. Every
    // fault is listed, not only the first.
    std::vector<std::string> faults;
    for (const auto& file : files)
        if (const Status checked = check_installable(file); !checked)
            faults.push_back(checked.error());
    return faults;
}

void InstallDialog::_install()
{
    // What the buttons show now is what gets installed.
    if (const int shown = _default_group->checkedId(); shown >= 0)
        _default_idx = shown;
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < row_count(); ++i)
        if (ticked(i))
            files.push_back(_offered[i]);
    if (files.empty()) {
        dialogs().warning(this, QStringLiteral("Nothing selected"),
            QStringLiteral("Please select at least one language to install."));
        return;
    }
    // The default's box was unticked after it became the default, and another box
    // ticked since: the language to start in would not be installed.
    if (!ticked(_default_idx)) {
        dialogs().warning(this, QStringLiteral("Default not installed"),
            QStringLiteral("The default language must be installed.\n"
                           "Tick its box, or choose a ticked language as the default."));
        return;
    }
    // Every ticked file must apply before any is copied: a file that does not would
    // end every later start in that language (and the default is among them).
    if (const auto faults = _unusable(files); !faults.empty()) {
        QStringList lines;
        for (const std::string& fault : faults)
            lines << qs(fault);
        dialogs().error(this, QStringLiteral("Cannot install"),
            QStringLiteral("These rules files cannot be used:\n\n%1\n\n"
                           "Nothing was installed. Untick them and try again.")
                .arg(lines.join(QStringLiteral("\n\n"))));
        return;
    }
    const std::string code = language_code(_offered[_default_idx]);
    const Status done = install_languages_checked(files, code);
    if (!done) {
        dialogs().error(this, QStringLiteral("Installation failed"),
            QStringLiteral("The installation could not be completed:\n\n%1").arg(qs(done.error())));
        return;
    }
    // Start-up reads the default language back from the preferences; without it the
    // program could not go on. The write is tried once more for the system's reason.
    if (stored_lang() != code) {
        auto prefs = _load_prefs();
        prefs["lang"] = code;
        if (const Status saved = safe_save(PREFS_FILE(), to_file_form(prefs)); !saved) {
            dialogs().error(this, QStringLiteral("Preferences not saved"),
                QStringLiteral("The language files were installed, but the default language could "
                               "not be stored in\n%1:\n\n%2\n\n"
                               "Make that place writable and choose \"Install selected\" again, "
                               "or cancel.")
                    .arg(path_text(PREFS_FILE()), qs(saved.error())));
            return;
        }
    }
    _result = true;
    accept();
}

bool _run_install_dialog(const std::string& reason)
{
    const auto offered = _bundled_tomls();
    if (offered.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(CONFIG_DIR(), ignored);
        dialogs().error(nullptr, QStringLiteral("No config files found"),
            QStringLiteral("The configuration folder is missing or empty:\n\n  %1\n\n"
                           "No bundled TOML files were found to install.\n"
                           "Please add at least one  zarn2nd_config_XXX.toml  file to that folder.")
                .arg(path_text(CONFIG_DIR())));
        return false;
    }
    InstallDialog dialog(offered, QString::fromStdString(reason));
    dialog.exec();
    return dialog.installed();
}

}  // namespace zarn
