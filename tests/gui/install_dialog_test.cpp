// The language installation dialog driven like a user at first start: the rows the
// bundle offers, the tick and untick rule, installing, what is kept, what is refused,
// and the dialog run by the start-up language choice.

#include "BuildPaths.h"
#include "ShellTestSupport.h"

#include "app/ProgramStart.h"
#include "windows/InstallDialog.h"
#include "startup/LanguageDiscovery.h"
#include "startup/LanguageInstall.h"
#include "startup/Prefs.h"
#include "startup/StartupSequence.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <QAccessible>
#include <QCheckBox>
#include <QDirIterator>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <filesystem>
#include <fstream>

using namespace zarn;
using namespace zarn::shell_test;
namespace fs = std::filesystem;

namespace {

// Builds the path from the UTF-8 bytes that toStdString gives, so non-ASCII folder names reach
// std::filesystem unchanged.
fs::path to_path(const QString& path)
{
    return fs::path(path.toStdString());
}

// Creates the parent folders first, so a fixture can be placed in a folder the program has not
// made yet. The stream is a temporary, so it is flushed and closed by the end of the statement,
// before any later read.
void write_file(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    // Binary mode writes the bytes exactly, with no newline translation, so later byte-for-byte
    // comparisons hold.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads the whole file as raw bytes, for exact comparison of contents between the bundle and the
// installed copy.
std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The rules files shipped with the program, in the order the dialog lists them.
QStringList shipped_rule_files()
{
    // The list is filled in the order the dialog's rows are expected to appear, so rows can be
    // checked by index against it.
    QStringList files;
    // The main folder comes first, then machine_translated. Within each folder, QDir::Name sorts
    // by file name.
    for (const char* sub : {"language_files", "language_files/machine_translated"}) {
        // ZARN_SOURCE_DIR is joined to the "/" literal at compile time, so it must expand to a
        // string literal.
        QDir dir(QStringLiteral(ZARN_SOURCE_DIR "/") + QLatin1String(sub));
        for (const QString& name :
            dir.entryList({QStringLiteral("zarn2nd_config_*.toml")}, QDir::Files, QDir::Name))
            files << dir.filePath(name);
    }
    return files;
}

}  // namespace

// Each private slot below is one scenario. init and cleanup give every scenario its own empty user
// side, so no scenario sees files written by another.
class InstallDialogTest : public QObject {
    Q_OBJECT

private:
    // A fresh temporary folder for each scenario. Resetting it in cleanup deletes everything
    // installed into it.
    std::unique_ptr<QTemporaryDir> scratch;
    // A working copy of the folder layout. Tests change bundle_dir and then publish the layout
    // with set_folders, because changing the copy alone has no effect.
    Folders folders;
    // Records each message box instead of showing it. Tests read the newest one with last(), or
    // filter by kind with of_kind().
    ScriptedDialogs* script = nullptr;

    // A program folder with an empty user side and a bundle of the given rules files
    // (bundle name -> fixture path), the folders of the program pointed at it.
    void make_bundle(const QList<std::pair<QString, QString>>& files)
    {
        // copy_file does not create folders, so callers must create bundle/language_files before
        // calling, as every caller does.
        const fs::path bundle = to_path(scratch->filePath(QStringLiteral("bundle")));
        // Each pair is the name the file gets in the bundle and the fixture it is copied from.
        // This lets one fixture appear under several language codes.
        for (const auto& [name, source] : files)
            fs::copy_file(to_path(source), bundle / "language_files" / name.toStdString(),
                fs::copy_options::overwrite_existing);
        // Publishing the layout is what makes _bundled_tomls and the installer read this bundle
        // instead of the source tree.
        folders.bundle_dir = bundle;
        set_folders(folders);
    }
    void three_file_bundle()
    {
        fs::create_directories(to_path(scratch->filePath(QStringLiteral("bundle/language_files"))));
        // Gives rows 0, 1 and 2 for eng, fra and xyz. xyz is a copy of the English rules under
        // another code, so all three apply and the third has a code of its own.
        make_bundle({{QStringLiteral("zarn2nd_config_eng.toml"),
                         fixture_path(QStringLiteral("zarn2nd_config_eng.toml"))},
            {QStringLiteral("zarn2nd_config_fra.toml"),
                fixture_path(QStringLiteral("zarn2nd_config_fra.toml"))},
            {QStringLiteral("zarn2nd_config_xyz.toml"),
                fixture_path(QStringLiteral("zarn2nd_config_eng.toml"))}});
    }
    // Rows are found by object names that carry their index from 0, in listing order.
    QCheckBox* check(InstallDialog& dialog, int row)
    {
        return find<QCheckBox>(&dialog, QStringLiteral("install_check_%1").arg(row));
    }
    QRadioButton* radio(InstallDialog& dialog, int row)
    {
        return find<QRadioButton>(&dialog, QStringLiteral("install_default_%1").arg(row));
    }
    void install(InstallDialog& dialog) { click(&dialog, QStringLiteral("btn_install")); }
    // Only files count, sorted by name. A configuration folder that does not exist gives an empty
    // list, which the refusal tests rely on.
    QStringList config_files() const
    {
        return QDir(QString::fromStdString(CONFIG_DIR().string())).entryList(QDir::Files, QDir::Name);
    }

private slots:
    // A packaged run rooted in the scratch folder keeps every user folder inside it. The bundle
    // points at the source tree until a scenario builds its own.
    void init()
    {
        scratch = std::make_unique<QTemporaryDir>();
        folders = Folders::packaged_run(to_path(scratch->filePath(QStringLiteral("program"))));
        folders.bundle_dir = ZARN_SOURCE_DIR;
        set_folders(folders);
        script = script_dialogs();
    }
    // Scripted dialogs are removed and the development layout restored before the scratch folder
    // is deleted, so nothing is left pointing into a removed folder.
    void cleanup()
    {
        set_dialogs(nullptr);
        set_folders(Folders::development_run(ZARN_SOURCE_DIR));
        scratch.reset();
    }

    void first_start_lists_the_shipped_files_all_ticked()
    {
        const QStringList shipped = shipped_rule_files();
        // Guards against a pass with zero rows when the source tree ships no rules files.
        QVERIFY(!shipped.isEmpty());
        // An empty reason must produce no reason label at all, as checked below.
        InstallDialog dialog(_bundled_tomls(), {});
        QCOMPARE(dialog.row_count(), shipped.size());
        for (int i = 0; i < shipped.size(); ++i) {
            QVERIFY(check(dialog, i)->isChecked());
            // Each row's label must be what offered_label gives for the file at the same position.
            QCOMPARE(check(dialog, i)->text(), QString::fromStdString(offered_label(to_path(shipped[i]))));
        }
        QCOMPARE(check(dialog, 0)->text(), QStringLiteral("English"));
        QCOMPARE(dialog.default_index(), 0);
        QVERIFY(radio(dialog, 0)->isChecked());
        QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("install_reason")));
        QVERIFY(find<QLabel>(&dialog, QStringLiteral("install_folder"))
                    ->text()
                    .startsWith(
                        QStringLiteral("Config folder:  ") + QString::fromStdString(CONFIG_DIR().string())));

        // Shown first, because a successful install is expected to hide the dialog.
        dialog.show();
        install(dialog);
        QVERIFY(dialog.installed());
        QVERIFY(dialog.isHidden());
        // With every box ticked, one file is copied per row.
        QCOMPARE(config_files().size(), shipped.size());
        const auto installed = _available_langs();
        QCOMPARE(installed.size(), size_t(shipped.size()));
        QVERIFY(std::any_of(
            installed.begin(), installed.end(), [](const Language& l) { return l.code == "eng"; }));
        // The default row's language code is what gets remembered.
        QCOMPARE(_load_prefs().value("lang", std::string()), std::string("eng"));
        // Installing also creates the three data folders.
        for (const fs::path& folder : {CHARS_DIR(), ARSENAL_DIR(), MECHA_DIR()})
            QVERIFY(fs::is_directory(folder));
    }

    void unticking_moves_the_default_data()
    {
        // Worked cases with rows 0 to 2, all ticked and 0 the default. Unticking 0 moves the
        // default to the next ticked row, 1. Unticking 1 leaves 0 alone. Unticking 1 and then 0
        // skips the unticked row 1 and lands on 2. Unticking 1, 2 and then 0 leaves no ticked row,
        // so the default stays at 0 with its box empty.
        QTest::addColumn<QList<int>>("untick");
        QTest::addColumn<int>("expected_default");
        QTest::newRow("default unticked, rows below ticked") << QList<int>{0} << 1;
        QTest::newRow("another row unticked") << QList<int>{1} << 0;
        QTest::newRow("first other ticked row") << QList<int>{1, 0} << 2;
        QTest::newRow("no other row ticked: default stays") << QList<int>{1, 2, 0} << 0;
    }
    void unticking_moves_the_default()
    {
        QFETCH(QList<int>, untick);
        QFETCH(int, expected_default);
        three_file_bundle();
        InstallDialog dialog(_bundled_tomls(), {});
        dialog.show();
        for (int row : untick)
            QTest::mouseClick(check(dialog, row), Qt::LeftButton);
        QCOMPARE(dialog.default_index(), expected_default);
        QVERIFY(radio(dialog, expected_default)->isChecked());
        // Ticking again never moves the default.
        QTest::mouseClick(check(dialog, untick.first()), Qt::LeftButton);
        QCOMPARE(dialog.default_index(), expected_default);
    }

    void choosing_a_default_ticks_its_box()
    {
        three_file_bundle();
        InstallDialog dialog(_bundled_tomls(), {});
        dialog.show();
        // Row 2 is unticked first, so the following radio click is what ticks it again.
        QTest::mouseClick(check(dialog, 2), Qt::LeftButton);
        QVERIFY(!check(dialog, 2)->isChecked());
        QTest::mouseClick(radio(dialog, 2), Qt::LeftButton);
        QCOMPARE(dialog.default_index(), 2);
        QVERIFY(check(dialog, 2)->isChecked());
    }

    void nothing_ticked_warns_and_copies_nothing()
    {
        three_file_bundle();
        InstallDialog dialog(_bundled_tomls(), {});
        dialog.show();
        // All three boxes are unticked. The default stays on row 0 even though its box is now
        // empty.
        for (int row = 0; row < 3; ++row)
            QTest::mouseClick(check(dialog, row), Qt::LeftButton);
        install(dialog);
        QCOMPARE(script->last().kind, ScriptedDialogs::Kind::Warning);
        QCOMPARE(script->last().title, QStringLiteral("Nothing selected"));
        QCOMPARE(script->last().text, QStringLiteral("Please select at least one language to install."));
        QVERIFY(!dialog.installed());
        QVERIFY(dialog.isVisible());
        // The refusal happens before any folder is created, so neither the configuration folder
        // nor the preferences file exists.
        QVERIFY(!fs::exists(CONFIG_DIR()));
        QVERIFY(!fs::exists(PREFS_FILE()));
    }

    void installing_only_the_second_file()
    {
        three_file_bundle();
        const fs::path source = folders.bundle_dir / "language_files" / "zarn2nd_config_fra.toml";
        // An old modification time shows whether the copy keeps the source's time. A fresh copy
        // would carry roughly the current time instead.
        const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(24 * 300);
        fs::last_write_time(source, old_time);
        InstallDialog dialog(_bundled_tomls(), {});
        dialog.show();
        // Unticking the default row 0 moves the default to row 1. Unticking row 2 then leaves it
        // there.
        QTest::mouseClick(check(dialog, 0), Qt::LeftButton);
        QTest::mouseClick(check(dialog, 2), Qt::LeftButton);
        QCOMPARE(dialog.default_index(), 1);
        install(dialog);
        QVERIFY(dialog.installed());
        QCOMPARE(config_files(), QStringList{QStringLiteral("zarn2nd_config_fra.toml")});
        QCOMPARE(fs::last_write_time(CONFIG_DIR() / "zarn2nd_config_fra.toml"), old_time);
        QCOMPARE(read_file(CONFIG_DIR() / "zarn2nd_config_fra.toml"), read_file(source));
        // The whole dump is compared, so the preferences hold the language and nothing else.
        QCOMPARE(_load_prefs().dump(), std::string(R"({"lang":"fra"})"));
        for (const fs::path& folder : {CHARS_DIR(), ARSENAL_DIR(), MECHA_DIR()})
            QVERIFY(fs::is_directory(folder));
    }

    void the_seed_arsenal_is_copied_once_and_never_replaced()
    {
        three_file_bundle();
        // The seed file exists only in the bundle, with an old time to see whether it is kept when
        // copied.
        write_file(folders.bundle_dir / SEED_ARSENAL, "{\"weapons\": []}");
        const auto seed_time = fs::file_time_type::clock::now() - std::chrono::hours(1000);
        fs::last_write_time(folders.bundle_dir / SEED_ARSENAL, seed_time);
        {
            InstallDialog dialog(_bundled_tomls(), {});
            install(dialog);
            QVERIFY(dialog.installed());
        }
        QCOMPARE(read_file(ARSENAL_DIR() / SEED_ARSENAL), std::string("{\"weapons\": []}"));
        QCOMPARE(fs::last_write_time(ARSENAL_DIR() / SEED_ARSENAL), seed_time);

        // The user now owns the copy. A second install must leave the edited contents in place.
        write_file(ARSENAL_DIR() / SEED_ARSENAL, "my own weapons");
        InstallDialog again(_bundled_tomls(), {});
        install(again);
        QVERIFY(again.installed());
        QCOMPARE(read_file(ARSENAL_DIR() / SEED_ARSENAL), std::string("my own weapons"));
    }

    void an_edited_rules_file_is_kept_as_a_backup()
    {
        three_file_bundle();
        // The English file differs from the bundle, while the French file is written byte-for-byte
        // equal to it. Only a difference should produce a .bak file.
        write_file(CONFIG_DIR() / "zarn2nd_config_eng.toml", "# my edits\n");
        write_file(CONFIG_DIR() / "zarn2nd_config_fra.toml",
            read_file(folders.bundle_dir / "language_files" / "zarn2nd_config_fra.toml"));
        InstallDialog dialog(_bundled_tomls(), {});
        install(dialog);
        QVERIFY(dialog.installed());
        QCOMPARE(read_file(CONFIG_DIR() / "zarn2nd_config_eng.toml.bak"), std::string("# my edits\n"));
        // An unchanged file needs no backup.
        QVERIFY(!fs::exists(CONFIG_DIR() / "zarn2nd_config_fra.toml.bak"));
        QStringList codes;
        for (const Language& lang : _available_langs())
            codes << QString::fromStdString(lang.code);
        // After the install, the available languages list all three codes in name order.
        QCOMPARE(codes, (QStringList{QStringLiteral("eng"), QStringLiteral("fra"), QStringLiteral("xyz")}));
    }

    void a_broken_file_is_listed_by_its_name_and_refused()
    {
        fs::create_directories(to_path(scratch->filePath(QStringLiteral("bundle/language_files"))));
        make_bundle({{QStringLiteral("zarn2nd_config_eng.toml"),
                         fixture_path(QStringLiteral("zarn2nd_config_eng.toml"))},
            {QStringLiteral("zarn2nd_config_brk.toml"),
                QStringLiteral(ZARN_FIXTURES_DIR "/rules/broken_toml.toml")}});
        InstallDialog dialog(_bundled_tomls(), {});
        dialog.show();
        // "brk" sorts before "eng", so the broken file is row 0. Because it cannot be read as
        // rules, it is labelled with its file name without the extension.
        QCOMPARE(check(dialog, 0)->text(), QStringLiteral("zarn2nd_config_brk"));
        // Unticking English leaves only the broken file ticked.
        QTest::mouseClick(check(dialog, 1), Qt::LeftButton);
        install(dialog);
        QVERIFY(!dialog.installed());
        QVERIFY(dialog.isVisible());
        QCOMPARE(script->last().kind, ScriptedDialogs::Kind::Error);
        QCOMPARE(script->last().title, QStringLiteral("Cannot install"));
        // The message names the file and is followed by the reason on a new line.
        QVERIFY2(
            script->last().text.contains(QStringLiteral("zarn2nd_config_brk.toml cannot be installed:\n")),
            qPrintable(script->last().text));
        QVERIFY(config_files().isEmpty());
        QVERIFY(!fs::exists(PREFS_FILE()));

        // The good file alone installs.
        QTest::mouseClick(check(dialog, 1), Qt::LeftButton);
        QTest::mouseClick(check(dialog, 0), Qt::LeftButton);
        install(dialog);
        QVERIFY(dialog.installed());
        QCOMPARE(config_files(), QStringList{QStringLiteral("zarn2nd_config_eng.toml")});
        QCOMPARE(_load_prefs().value("lang", std::string()), std::string("eng"));
    }

    // A file that does not apply stops the whole installation before anything is
    // copied, whether it is the default or another ticked file: copying the good ones
    // first and then failing (or storing a broken default) left a start-up that ended
    // every time.
    void every_ticked_file_must_apply_before_any_is_copied_data()
    {
        QTest::addColumn<int>("default_row");
        QTest::newRow("broken file is the default") << 0;
        QTest::newRow("broken file after the default") << 1;
    }
    void every_ticked_file_must_apply_before_any_is_copied()
    {
        QFETCH(int, default_row);
        fs::create_directories(to_path(scratch->filePath(QStringLiteral("bundle/language_files"))));
        // "abc" sorts first, so the broken file is row 0. Each data row picks the broken file or
        // English as the default.
        make_bundle({{QStringLiteral("zarn2nd_config_abc.toml"),
                         QStringLiteral(ZARN_FIXTURES_DIR "/rules/broken_formula.toml")},
            {QStringLiteral("zarn2nd_config_eng.toml"),
                fixture_path(QStringLiteral("zarn2nd_config_eng.toml"))},
            {QStringLiteral("zarn2nd_config_fra.toml"),
                fixture_path(QStringLiteral("zarn2nd_config_fra.toml"))}});
        InstallDialog dialog(_bundled_tomls(), {});
        dialog.show();
        // For row 0, the radio is already checked, so the click keeps it as the default.
        QTest::mouseClick(radio(dialog, default_row), Qt::LeftButton);
        install(dialog);
        QVERIFY(!dialog.installed());
        QCOMPARE(script->last().title, QStringLiteral("Cannot install"));
        QVERIFY(script->last().text.contains(QStringLiteral("zarn2nd_config_abc.toml")));
        // Only files that fail are named. The good English file is checked but not reported.
        QVERIFY(!script->last().text.contains(QStringLiteral("zarn2nd_config_eng.toml")));
        QVERIFY(config_files().isEmpty());
        QVERIFY(!fs::exists(PREFS_FILE()));
        // Nothing half-copied stays behind either.
        QVERIFY(!fs::exists(CHARS_DIR()));
    }

    void only_files_that_can_be_read_are_offered()
    {
        three_file_bundle();
        const fs::path offered = folders.bundle_dir / "language_files";
        // A directory whose name matches the pattern must not become a row.
        fs::create_directories(offered / "zarn2nd_config_dir.toml");
        // A link to a file that does not exist must not become a row either.
        fs::create_symlink(offered / "nowhere.toml", offered / "zarn2nd_config_lnk.toml");
        InstallDialog dialog(_bundled_tomls(), {});
        QCOMPARE(dialog.row_count(), 3);
        QStringList labels;
        for (int row = 0; row < dialog.row_count(); ++row)
            labels << check(dialog, row)->text();
        QCOMPARE(labels,
            (QStringList{QStringLiteral("English"), QStringLiteral("Français"),
                QString::fromStdString(offered_label(offered / "zarn2nd_config_xyz.toml"))}));
    }

    // The default and the boxes follow every way a button changes, not only clicks:
    // the accessibility Toggle action (screen readers, voice control) and setChecked.
    void the_buttons_state_is_what_gets_installed_data()
    {
        QTest::addColumn<bool>("accessible");
        QTest::newRow("setChecked") << false;
        QTest::newRow("accessibility Toggle action") << true;
    }
    void the_buttons_state_is_what_gets_installed()
    {
        QFETCH(bool, accessible);
        three_file_bundle();
        InstallDialog dialog(_bundled_tomls(), {});
        dialog.show();
        // Changes the button without a mouse click, either through setChecked or through the
        // accessibility Toggle action, depending on the data row.
        auto toggle = [&](QAbstractButton* button) {
            if (!accessible) {
                button->setChecked(!button->isChecked());
                return;
            }
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
            QVERIFY(face && face->actionInterface());
            face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        };
        // Unticking the default's box moves the default to the next ticked row.
        toggle(check(dialog, 0));
        QVERIFY(!check(dialog, 0)->isChecked());
        QCOMPARE(dialog.default_index(), 1);
        QVERIFY(radio(dialog, 1)->isChecked());
        // Choosing the third row as the default: that is the language stored.
        toggle(radio(dialog, 2));
        QCOMPARE(dialog.default_index(), 2);
        QVERIFY(check(dialog, 2)->isChecked());
        // The box of the first row again, as shown.
        toggle(check(dialog, 0));
        install(dialog);
        QVERIFY(dialog.installed());
        QCOMPARE(config_files(),
            (QStringList{QStringLiteral("zarn2nd_config_eng.toml"), QStringLiteral("zarn2nd_config_fra.toml"),
                QStringLiteral("zarn2nd_config_xyz.toml")}));
        QCOMPARE(_load_prefs().value("lang", std::string()), std::string("xyz"));
    }

    void preferences_that_cannot_be_written_are_said_and_the_dialog_stays()
    {
        three_file_bundle();
        // A folder where the preferences file belongs: it cannot be written.
        fs::create_directories(PREFS_FILE());
        InstallDialog dialog(_bundled_tomls(), {});
        dialog.show();
        install(dialog);
        QVERIFY(!dialog.installed());
        QVERIFY(dialog.isVisible());
        QCOMPARE(script->last().kind, ScriptedDialogs::Kind::Error);
        QCOMPARE(script->last().title, QStringLiteral("Preferences not saved"));
        QVERIFY2(script->last().text.contains(QString::fromStdString(PREFS_FILE().string())),
            qPrintable(script->last().text));

        // Once the place is writable, installing again goes through.
        fs::remove(PREFS_FILE());
        install(dialog);
        QVERIFY(dialog.installed());
        QCOMPARE(_load_prefs().value("lang", std::string()), std::string("eng"));
    }

    void leftovers_of_a_killed_installation_are_swept()
    {
        three_file_bundle();
        // Temporary names derived from the installer's own files, with .part or .new added, are
        // what the sweep removes.
        const std::vector<fs::path> leftovers{CONFIG_DIR() / "zarn2nd_config_eng.toml.part",
            CONFIG_DIR() / "zarn2nd_config_fra.toml.new", ARSENAL_DIR() / "ZARN2nd_Native_Arsenal.json.part"};
        // Final files, backups, and .part files with other names must survive the sweep.
        const std::vector<fs::path> kept{CONFIG_DIR() / "zarn2nd_config_eng.toml",
            CONFIG_DIR() / "zarn2nd_config_eng.toml.bak", CONFIG_DIR() / "notes.part",
            ARSENAL_DIR() / "mine.json.part"};
        for (const auto& file : leftovers)
            write_file(file, "half");
        for (const auto& file : kept)
            write_file(file, "mine");
        // Called directly, without a dialog.
        sweep_install_leftovers();
        for (const auto& file : leftovers)
            QVERIFY2(!fs::exists(file), file.c_str());
        for (const auto& file : kept)
            QVERIFY2(fs::exists(file), file.c_str());
    }

    void many_languages_scroll_so_the_window_fits_the_screen()
    {
        fs::create_directories(to_path(scratch->filePath(QStringLiteral("bundle/language_files"))));
        QList<std::pair<QString, QString>> files;
        for (int i = 0; i < 40; ++i)
            files.append({QStringLiteral("zarn2nd_config_l%1.toml").arg(i, 2, 10, QLatin1Char('0')),
                fixture_path(QStringLiteral("zarn2nd_config_eng.toml"))});
        make_bundle(files);
        InstallDialog dialog(_bundled_tomls(), {});
        dialog.show();
        // Waiting for exposure lets the layout settle before sizes and scroll ranges are read.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.row_count(), 40);
        const QRect room = dialog.screen()->availableGeometry();
        // Forty rows would not fit on screen, so the window must stay shorter than the available
        // area.
        QVERIFY2(dialog.height() < room.height(), qPrintable(QString::number(dialog.height())));
        auto* scroll = find<QScrollArea>(&dialog, QStringLiteral("install_scroll"));
        // A positive range means the rows scroll, and they start at the top.
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        QCOMPARE(scroll->verticalScrollBar()->value(), 0);
        // Tab reaches the last row, which scrolls into view, and goes on to the buttons.
        check(dialog, 0)->setFocus();
        // Presses Tab on whatever has focus until the target gets it. The cap of 200 presses ends
        // the loop if focus never arrives, and the return value says whether it did.
        auto tab_until = [](QWidget* target) {
            for (int i = 0; i < 200 && QApplication::focusWidget() != target; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            return QApplication::focusWidget() == target;
        };
        QVERIFY(tab_until(check(dialog, 39)));
        // Reaching row 39 must have scrolled the area down.
        QVERIFY(scroll->verticalScrollBar()->value() > 0);
        QVERIFY(tab_until(find<QPushButton>(&dialog, QStringLiteral("btn_install"))));
    }

    void few_languages_show_every_row_without_scrolling()
    {
        three_file_bundle();
        InstallDialog dialog(_bundled_tomls(), {});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* scroll = find<QScrollArea>(&dialog, QStringLiteral("install_scroll"));
        // Three rows fit, so there is no scroll range and no visible bar.
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
    }

    void a_reason_text_stands_above_the_folder_line()
    {
        three_file_bundle();
        // The reason text comes from the same helper that start-up uses, here for the code "deu".
        const QString reason = QString::fromStdString(missing_language_reason("deu"));
        InstallDialog dialog(_bundled_tomls(), reason);
        auto* label = find<QLabel>(&dialog, QStringLiteral("install_reason"));
        QVERIFY(label);
        QCOMPARE(label->text(),
            QStringLiteral("The previously selected language 'deu' is no longer available.\n"
                           "Please select a language to use."));
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(QStringLiteral("#aa2200")));
        QVERIFY(label->font().italic());
        dialog.show();
        auto* folder_line = find<QLabel>(&dialog, QStringLiteral("install_folder"));
        // Checked after show, once the layout has placed both labels. The reason's bottom edge
        // must not fall below the folder line's top.
        QVERIFY(label->geometry().bottom() <= folder_line->geometry().top());
    }

    void a_failure_names_the_file_and_the_reason_and_the_dialog_stays()
    {
        three_file_bundle();
        // A file where the configuration folder belongs.
        write_file(CONFIG_DIR(), "in the way");
        InstallDialog dialog(_bundled_tomls(), {});
        dialog.show();
        install(dialog);
        QVERIFY(!dialog.installed());
        QVERIFY(dialog.isVisible());
        QCOMPARE(script->last().kind, ScriptedDialogs::Kind::Error);
        QCOMPARE(script->last().title, QStringLiteral("Installation failed"));
        QVERIFY2(script->last().text.contains(QString::fromStdString(CONFIG_DIR().string())),
            qPrintable(script->last().text));
        // The system's wording of the error varies, so either phrase is accepted.
        QVERIFY2(script->last().text.contains(QStringLiteral("exists"))
                || script->last().text.contains(QStringLiteral("Not a directory")),
            qPrintable(script->last().text));
    }

    void no_offered_file_says_where_files_belong()
    {
        // This folder is never created, so the bundle offers no files.
        folders.bundle_dir = to_path(scratch->filePath(QStringLiteral("empty_bundle")));
        set_folders(folders);
        // With nothing to offer, the dialog run reports failure after the error message.
        QVERIFY(!_run_install_dialog());
        QCOMPARE(script->last().kind, ScriptedDialogs::Kind::Error);
        QCOMPARE(script->last().title, QStringLiteral("No config files found"));
        QCOMPARE(script->last().text,
            QStringLiteral("The configuration folder is missing or empty:\n\n  %1\n\n"
                           "No bundled TOML files were found to install.\n"
                           "Please add at least one  zarn2nd_config_XXX.toml  file to that folder.")
                .arg(QString::fromStdString(CONFIG_DIR().string())));
        // The configuration folder is created even though nothing was installed, so the folder the
        // message names exists.
        QVERIFY(fs::is_directory(CONFIG_DIR()));
    }

    void start_up_runs_the_dialog_and_goes_on_in_the_installed_language_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("ready");
        // Install must end with the start-up ready. Cancel must end the program with status 0.
        QTest::newRow("install") << QStringLiteral("btn_install") << true;
        QTest::newRow("cancel") << QStringLiteral("btn_cancel_exit") << false;
    }
    void start_up_runs_the_dialog_and_goes_on_in_the_installed_language()
    {
        QFETCH(QString, button);
        QFETCH(bool, ready);
        three_file_bundle();
        bool shown = false;
        // A zero-delay timer fires once an event loop runs, here inside the modal dialog's run. It
        // finds the dialog as the active modal widget and presses the chosen button.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<InstallDialog*>(QApplication::activeModalWidget());
            // Records that the dialog really appeared, so a start-up that skipped it cannot pass.
            shown = dialog != nullptr;
            if (dialog)
                QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
        });
        std::optional<int> ended;
        // The dialog runner is passed in, and the second function receives the status the start-up
        // ends with.
        const StartupOutcome outcome =
            prepare_startup_rules(_run_install_dialog, [&](int status) { ended = status; });
        QVERIFY(shown);
        QCOMPARE(outcome.ready, ready);
        if (ready) {
            QCOMPARE(rules().LANG, std::string("eng"));
            // Once installed, the rules are loaded in English and all three languages are known.
            QCOMPARE(LANGS().size(), size_t(3));
        } else {
            QCOMPARE(ended, std::optional<int>(0));
            QCOMPARE(outcome.exit_status, 0);
            // Cancelling remembers no language.
            QVERIFY(!fs::exists(PREFS_FILE()));
        }
    }

    // The remembered language is installed but its rules file does not apply (edited
    // by hand): start-up offers the installation with the reason instead of ending at
    // every start, and goes on in the language installed.
    void a_remembered_language_that_does_not_apply_offers_the_installation()
    {
        three_file_bundle();
        // The installed English file is replaced with rules that do not apply, while the bundle
        // keeps the good copy.
        write_file(CONFIG_DIR() / "zarn2nd_config_eng.toml",
            read_file(ZARN_FIXTURES_DIR "/rules/broken_formula.toml"));
        // Remembering "eng" makes start-up try this broken file first.
        save_pref("lang", "eng");
        QString reason;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<InstallDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // The reason label is read before the click, because installing hides the dialog.
            if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("install_reason")))
                reason = label->text();
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btn_install")), Qt::LeftButton);
        });
        // Start-up is driven through the main window, with the install dialog as the runner it
        // falls back to.
        const ProgramStart started = open_main_window(_run_install_dialog);
        QVERIFY2(reason.startsWith(QStringLiteral("The rules file of the language 'eng' cannot be used:\n")),
            qPrintable(reason));
        QVERIFY(reason.endsWith(QStringLiteral("\nPlease select a language to use.")));
        QVERIFY(started.window);
        QCOMPARE(started.exit_status, 0);
        QCOMPARE(rules().LANG, std::string("eng"));
        // The edited file is kept beside the installed one.
        QCOMPARE(read_file(CONFIG_DIR() / "zarn2nd_config_eng.toml.bak"),
            read_file(ZARN_FIXTURES_DIR "/rules/broken_formula.toml"));
        discard_main_window(started.window);
        // The start-up went through without any error message.
        QVERIFY(script->of_kind(ScriptedDialogs::Kind::Error).isEmpty());
    }
};

// Creates the application and runs each private slot in turn, with init and cleanup around each
// one. The .moc include is needed because the Q_OBJECT class is defined in this file.
QTEST_MAIN(InstallDialogTest)
#include "install_dialog_test.moc"
