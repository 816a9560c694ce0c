// The character tab driven like a player: the status line, the unsaved mark, saving
// and loading characters, saving and importing mecha, undo, and every dialog.

#include "ShellTestSupport.h"

#include "model/MechaState.h"
#include "util/FileIo.h"

#include <nlohmann/json.hpp>

#include <QLineEdit>
#include <QPointer>

using namespace zarn;
using namespace zarn::shell_test;

using Kind = ScriptedDialogs::Kind;

// Each test slot gets a new sandbox, the English texts, a dialog script and a shown app from init.
// It then drives the app's active tab through its buttons. Dialogs are answered from
// script->file_answers and recorded in script->calls, so a test can check both what the tab asked
// and what it did afterwards.
class CharacterTabTest : public QObject {
    Q_OBJECT

private:
    // Owned per test: created in init and reset in cleanup after the app is gone, so every test
    // writes its files into a fresh folder.
    std::unique_ptr<Sandbox> sandbox;
    // Returned by script_dialogs in init and taken out of use by set_dialogs(nullptr) in cleanup;
    // this class does not delete it.
    ScriptedDialogs* script = nullptr;
    // A QPointer, so cleanup can tell whether the app still exists;
    // a_deferring_tab_builds_its_hidden_pages_after_the_first_paint deletes the app and replaces
    // it partway through.
    QPointer<ZARNApp> app;
    // The tab under test. Tests that open a new tab reassign it to app->active_tab(), so later
    // checks follow the new tab.
    CharacterTab* tab = nullptr;

    // Reads the widget named status_line, e.g. "CP: 3/20 (OK)" for a new character: spent CP, the
    // total, and OK or OVER.
    QString status() { return text_of(tab, QStringLiteral("status_line")); }
    // The character name, with " •" appended while the character is unsaved, e.g. "New Character
    // •" after any edit.
    QString label() { return tab->tab_label(); }
    // Creates or truncates the file. A failed QVERIFY here returns only from this helper, so the
    // calling test goes on with the failure already recorded.
    void write_file(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Appends an attribute with base cost 2 straight into the state, bypassing the page widgets.
    // At level "2" it adds 4 CP under the Default attribute formula: a new character's 3 becomes 7
    // in the status line.
    void add_attribute(CharacterState& state, const char* key, const char* level)
    {
        auto entry = std::make_shared<LevelledEntry>(key, Number::integer(2));
        entry->level.set(level);
        state.attributes->push_back(entry);
    }

private slots:
    // The language and the dialog script are set before the app exists, so everything the app
    // shows or asks in the test goes through them.
    void init()
    {
        sandbox = std::make_unique<Sandbox>();
        QVERIFY(use_language("eng"));
        script = script_dialogs();
        app = new ZARNApp;
        app->show();
        tab = app->active_tab();
    }

    // Every tab is marked clean first, so deleting the app meets no unsaved character. The dialog
    // script is removed next, and the sandbox folder goes last, once nothing in the app can still
    // use it.
    void cleanup()
    {
        if (app) {
            for (CharacterTab* t : app->tabs())
                t->state.mark_clean();
            delete app.data();
        }
        set_dialogs(nullptr);
        sandbox.reset();
    }

    // Page 0 is the Core page. The 3 of 20 CP are the three stats at their default cost of 1 each.
    void a_new_tab_shows_the_core_page_and_a_clean_status()
    {
        QCOMPARE(tab->current_page(), 0);
        QCOMPARE(label(), QStringLiteral("New Character"));
        QCOMPARE(status(), QStringLiteral("CP: 3/20 (OK)"));
        QVERIFY(!tab->unsaved());
    }

    // Each row gives a typed CP total, a Body value, the stat formula button to click and the
    // expected status line; Mind and Soul stay at 1 throughout.
    void the_status_line_compares_spent_with_the_total_data()
    {
        QTest::addColumn<QString>("cp_total");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("expected");
        QTest::newRow("within") << "20"
                                << "4"
                                << "Default"
                                << "CP: 6/20 (OK)";
        // Spending exactly the total still counts as OK: 4 + 1 + 1 = 6 against a total of 6.
        QTest::newRow("exactly at the total") << "6"
                                              << "4"
                                              << "Default"
                                              << "CP: 6/6 (OK)";
        // 6 spent against a total of 5 is over by one, so the line ends in OVER.
        QTest::newRow("over") << "5"
                              << "4"
                              << "Default"
                              << "CP: 6/5 (OVER)";
        // A total that is no integer is read as 0, so even the default 3 CP is over.
        QTest::newRow("total no integer counts 0") << "abc"
                                                   << "1"
                                                   << "Default"
                                                   << "CP: 3/0 (OVER)";
        // Halves prices Body 3 at 1.5 and Mind and Soul at 0.5 each, 2.5 in all, shown with its
        // decimal point rather than rounded.
        QTest::newRow("fractions keep their point") << "20"
                                                    << "3"
                                                    << "Halves"
                                                    << "CP: 2.5/20 (OK)";
    }

    // The total is typed into its field as a player would, while Body is set on the state
    // directly; both routes must reach the status line.
    void the_status_line_compares_spent_with_the_total()
    {
        QFETCH(QString, cp_total);
        QFETCH(QString, body);
        QFETCH(QString, formula);
        QFETCH(QString, expected);
        retype(find<QLineEdit>(tab, QStringLiteral("cp_total_entry")), cp_total);
        tab->state.body.set(body.toStdString());
        click(tab, QStringLiteral("stat_formula_") + formula);
        QCOMPARE(status(), expected);
        // Typing the total alone already marks the character unsaved, in every row.
        QCOMPARE(label(), QStringLiteral("New Character •"));
    }

    // A round trip: the state's to_dict record before saving must equal the record after loading
    // into another tab. The character covers a name with characters forbidden in file names, a
    // multi-line non-ASCII note, an attribute and a mecha.
    void save_then_load_gives_the_same_character()
    {
        CharacterState& state = tab->state;
        retype(find<QLineEdit>(tab, QStringLiteral("name_entry")), QStringLiteral("Kara/Zed?"));
        state.body.set("4");
        state.char_details.set("Line one\nLine two — é");
        add_attribute(state, "Tough", "2");
        auto mecha = state.new_mecha();
        mecha->name.set("Walker");
        state.mechas.push_back(mecha);
        // Captured before saving, so it can be compared with the record of the tab that loads the
        // file.
        const nlohmann::ordered_json before = *state.to_dict();

        const QString path = sandbox->path(QStringLiteral("kara.json"));
        script->file_answers.push_back(path);
        click(tab, QStringLiteral("btn_save"));
        // Two dialog calls: the save dialog, then the confirmation.
        QCOMPARE(script->calls.size(), 2);
        const auto dialog = script->calls[0];
        QCOMPARE(dialog.kind, Kind::SaveFile);
        QCOMPARE(dialog.title, QStringLiteral("Save Character"));
        // The '/' and the '?' each become '_' in the proposed file name.
        QCOMPARE(dialog.options.proposed_name, QStringLiteral("Kara_Zed_.json"));
        QCOMPARE(dialog.options.start_dir, QString::fromStdString(sandbox->folders.chars_dir.string()));
        QCOMPARE(dialog.options.default_suffix, QStringLiteral("json"));
        QCOMPARE(
            file_filter(dialog.options.types), QStringLiteral("ZARN Character (*.json);;All files (*.*)"));
        QCOMPARE(script->calls[1].kind, Kind::Info);
        QCOMPARE(script->calls[1].title, QStringLiteral("Saved"));
        QCOMPARE(script->calls[1].text, QStringLiteral("Character saved:\n") + path);
        QVERIFY(!tab->unsaved());
        // After the save, the label is the bare character name, without the unsaved mark.
        QCOMPARE(label(), QStringLiteral("Kara/Zed?"));

        // Loaded into a fresh tab, without a question although that tab is unsaved.
        click(app, QStringLiteral("btn_new_tab"));
        tab = app->active_tab();
        tab->state.soul.set("9");
        script->file_answers.push_back(path);
        click(tab, QStringLiteral("btn_load"));
        // The last call is the Loaded info, so no question came between the open dialog and it,
        // although the new tab was unsaved.
        QCOMPARE(script->last().kind, Kind::Info);
        QCOMPARE(script->last().title, QStringLiteral("Loaded"));
        QCOMPARE(script->last().text, QStringLiteral("Character loaded:\n") + path);
        QVERIFY2(*tab->state.to_dict() == before, tab->state.to_dict()->dump().c_str());
        QVERIFY(!tab->unsaved());
        QCOMPARE(label(), QStringLiteral("Kara/Zed?"));
        // Body 4 plus Mind and Soul at 1 give 6, and Tough at level 2 adds 4: 10 of the default
        // 20.
        QCOMPARE(status(), QStringLiteral("CP: 10/20 (OK)"));
        QCOMPARE(text_of(tab, QStringLiteral("stat_cost_Body")), QStringLiteral("4"));
    }

    // The name is set on the state directly. No file answer is queued, so the save dialog is
    // cancelled and only its proposed name is checked.
    void proposed_file_names_come_from_the_name_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("forbidden characters") << "Kara/Zed?"
                                              << "Kara_Zed_.json";
        // An empty name falls back to "character.json".
        QTest::newRow("empty") << ""
                               << "character.json";
        // Blanks around the name are dropped before ".json" is added.
        QTest::newRow("blanks around") << "  Ann  "
                                       << "Ann.json";
    }

    void proposed_file_names_come_from_the_name()
    {
        QFETCH(QString, name);
        QFETCH(QString, proposed);
        tab->state.char_name.set(name.toStdString());
        click(tab, QStringLiteral("btn_save"));
        QCOMPARE(script->calls.size(), 1);
        QCOMPARE(script->last().options.proposed_name, proposed);
        QVERIFY(tab->unsaved());  // cancelled: nothing changed
    }

    // Each row is a file the loader must refuse. reason is a word the error text must contain; it
    // is empty where only the "Could not load" prefix is checked, since contains("") always holds.
    void a_bad_file_loads_nothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not JSON") << QByteArray("{ not json") << "";
        QTest::newRow("entry without base_cost")
            << QByteArray(R"({"name": "X", "attributes": [{"name": "Tough"}]})") << "base_cost";
        QTest::newRow("array at the top") << QByteArray("[1, 2]") << "";
        QTest::newRow("null at the top") << QByteArray("null") << "";
        QTest::newRow("empty file") << QByteArray() << "";
        QTest::newRow("invalid UTF-8") << QByteArray("{\"name\": \"Ka\xff\xfera\"}") << "";
        // 200000 opening brackets and nothing else: deep nesting at the top must end in the same
        // error dialog as any other refusal.
        QTest::newRow("hostile nesting") << QByteArray(200000, '[') << "";
        // 5000 levels of nesting as the value of name, all closed again, so the nesting sits
        // inside an otherwise well-formed object.
        QTest::newRow("nesting inside a field")
            << QByteArray("{\"name\": ") + QByteArray(5000, '[') + QByteArray(5000, ']') + "}"
            << "";
        QTest::newRow("wrong types") << QByteArray(
            R"({"name": 5, "body": [1], "attributes": {"a": 1}, "mechas": "x"})")
                                     << "";
        QTest::newRow("entries of the wrong kind")
            << QByteArray(R"({"attributes": [5, null], "weapons": [[]], "mechas": [7]})") << "";
    }

    // Before loading, a typed name makes the tab unsaved and page 2 is shown. A refused load must
    // keep the state, the mark, the label and the page as they were.
    void a_bad_file_loads_nothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        retype(find<QLineEdit>(tab, QStringLiteral("name_entry")), QStringLiteral("Kara"));
        // Page 2 is chosen so the later check shows that a failed load does not send the tab back
        // to the Core page.
        click(tab, QStringLiteral("page_button_%1").arg(2));
        const nlohmann::ordered_json before = *tab->state.to_dict();
        const QString path = sandbox->path(QStringLiteral("bad.json"));
        write_file(path, content);

        script->file_answers.push_back(path);
        click(tab, QStringLiteral("btn_load"));
        QCOMPARE(script->last().kind, Kind::Error);
        QCOMPARE(script->last().title, QStringLiteral("Error"));
        QVERIFY2(script->last().text.startsWith(QStringLiteral("Could not load:\n")),
            qPrintable(script->last().text));
        QVERIFY(script->last().text.contains(reason));
        QVERIFY2(*tab->state.to_dict() == before, tab->state.to_dict()->dump().c_str());
        QVERIFY(tab->unsaved());
        QCOMPARE(label(), QStringLiteral("Kara •"));
        QCOMPARE(tab->current_page(), 2);

        // A clean character stays clean.
        tab->state.mark_clean();
        script->file_answers.push_back(path);
        click(tab, QStringLiteral("btn_load"));
        QCOMPARE(script->last().kind, Kind::Error);
        QVERIFY2(*tab->state.to_dict() == before, tab->state.to_dict()->dump().c_str());
        QVERIFY(!tab->unsaved());
        QCOMPARE(label(), QStringLiteral("Kara"));

        // An edit after the failed load still reaches the status line.
        tab->state.body.set("5");
        // Body 5 plus Mind and Soul at 1 give 7, so pricing still follows state changes after the
        // error.
        QCOMPARE(status(), QStringLiteral("CP: 7/20 (OK)"));
    }

    void odd_members_that_are_accepted_load_and_price()
    {
        // Members of a strange form that the record does not refuse: the character
        // loads, and pricing it neither fails nor breaks the tab.
        const QString path = sandbox->path(QStringLiteral("odd.json"));
        // Every member here has an unexpected shape: a name as an array, a null body, a fractional
        // string for mind, mixed advantage entries, non-numeric base costs and a level that is an
        // object. The load is still expected to succeed.
        write_file(path, R"({"name": ["K"], "cp_total": 25, "body": null, "mind": "2.7",
            "weapons": [{"name": "Gun", "advantages": [[1, 2, 3], {"x": 1}, null, ["Nope", "x"]]}],
            "attributes": [{"name": "Tough", "base_cost": "abc", "level": {}}],
            "mechas": [{"name": "W", "attributes": [{"name": "X", "base_cost": "abc"}]}]})");
        script->file_answers.push_back(path);
        click(tab, QStringLiteral("btn_load"));
        QCOMPARE(script->last().kind, Kind::Info);
        // Only the prefix is checked, because the prices of these odd values are not fixed here.
        QVERIFY2(status().startsWith(QStringLiteral("CP: ")), qPrintable(status()));
        QVERIFY(!tab->unsaved());
        // Page 5 is shown with the odd state in place; a later edit must still mark the tab
        // unsaved.
        click(tab, QStringLiteral("page_button_%1").arg(5));
        tab->state.body.set("2");
        QVERIFY(tab->unsaved());
    }

    // The first save attempt fails while a skill level holds the text "lots". The old file's bytes
    // must survive it untouched, and the mark must stay.
    void a_failed_save_keeps_the_old_file_and_the_mark()
    {
        const QString path = sandbox->path(QStringLiteral("kept.json"));
        write_file(path, "old content");
        tab->state.skill_levels.begin()->second->set_text("lots");
        script->file_answers.push_back(path);
        click(tab, QStringLiteral("btn_save"));
        QCOMPARE(script->last().kind, Kind::Error);
        QVERIFY(script->last().text.startsWith(QStringLiteral("Could not save:\n")));
        QCOMPARE(QString::fromStdString(*read_whole_file(path.toStdString())), QStringLiteral("old content"));
        QVERIFY(tab->unsaved());

        // The second failure comes from the path alone: the skill level is a number again, but the
        // target folder does not exist.
        script->file_answers.push_back(sandbox->path(QStringLiteral("no/such/folder/x.json")));
        tab->state.skill_levels.begin()->second->set(1);
        click(tab, QStringLiteral("btn_save"));
        QCOMPARE(script->last().kind, Kind::Error);
        QVERIFY(script->last().text.startsWith(QStringLiteral("Could not save:\n")));
        QVERIFY(tab->unsaved());
    }

    // The save comes between a deletion and its undo. Undo then brings back Tough at index 0, but
    // the tab stays clean and its label keeps no mark.
    void undo_after_save_restores_without_the_mark()
    {
        CharacterState& state = tab->state;
        add_attribute(state, "Tough", "1");
        add_attribute(state, "Quick", "1");
        delete_attribute(*tab, 0);
        script->file_answers.push_back(sandbox->path(QStringLiteral("u.json")));
        click(tab, QStringLiteral("btn_save"));
        QVERIFY(!tab->unsaved());

        tab->undo();
        QCOMPARE(state.attributes->size(), std::size_t(2));
        QCOMPARE(state.attributes->at(0)->name, std::string("Tough"));
        QVERIFY(!tab->unsaved());
        QCOMPARE(label(), QStringLiteral("New Character"));
        // derived_HP reads 20 where a new character shows 10, so the derived values are recomputed
        // after the undo as well.
        QCOMPARE(text_of(tab, QStringLiteral("derived_HP")), QStringLiteral("20"));
    }

    // A new character has no mecha, so the button answers with a single Info and opens no file
    // dialog.
    void saving_a_mecha_without_one_says_so()
    {
        click(tab, QStringLiteral("btn_save_mecha"));
        QCOMPARE(script->calls.size(), 1);
        QCOMPARE(script->last().kind, Kind::Info);
        QCOMPARE(script->last().title, QStringLiteral("No Mecha"));
        QCOMPARE(script->last().text, QStringLiteral("No mecha selected to save."));
    }

    // The same file is imported twice. Each import must add its own mecha object, and neither
    // import may change the character's own fields.
    void importing_a_mecha_twice_adds_two()
    {
        const QString path = sandbox->path(QStringLiteral("walker.json"));
        write_file(path, R"({"name": "Walker", "cp_total": "60", "skill_setting": "Fantasy",
                             "attributes": [{"name": "Armour Plating", "base_cost": 2}]})");
        for (int i = 0; i < 2; ++i) {
            script->file_answers.push_back(path);
            click(tab, QStringLiteral("btn_load_mecha"));
            QCOMPARE(script->last().kind, Kind::Info);
            QCOMPARE(script->last().text, QStringLiteral("Mecha imported:\n") + path);
        }
        const auto opened = script->of_kind(Kind::OpenFile);
        QCOMPARE(opened[0].title, QStringLiteral("Load Mecha"));
        QCOMPARE(opened[0].options.start_dir, QString::fromStdString(sandbox->folders.mecha_dir.string()));
        QCOMPARE(
            file_filter(opened[0].options.types), QStringLiteral("ZARN Mecha (*.json);;All files (*.*)"));
        CharacterState& state = tab->state;
        QCOMPARE(state.mechas.size(), std::size_t(2));
        // A pointer comparison: the two imports produced two distinct objects.
        QVERIFY(state.mechas[0] != state.mechas[1]);
        // The file's cp_total of "60" shows up as the imported mecha's mp_total.
        QCOMPARE(state.mechas[1]->mp_total.get(), std::string("60"));
        // The file's skill_setting "Fantasy" does not reach the character, which keeps "Modern".
        QCOMPARE(state.skill_setting.get(), std::string("Modern"));
        QVERIFY(tab->unsaved());
    }

    // Files the mecha importer must refuse: a missing base_cost, broken or non-object JSON, bad
    // UTF-8, deep nesting, and members of the wrong types.
    void a_refused_mecha_adds_nothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("entry without base_cost")
            << QByteArray(R"({"name": "W", "attributes": [{"name": "Armour Plating"}]})");
        QTest::newRow("not JSON") << QByteArray("{\"name\": ");
        QTest::newRow("string at the top") << QByteArray("\"Walker\"");
        QTest::newRow("invalid UTF-8") << QByteArray("{\"name\": \"W\xc3\"}");
        QTest::newRow("hostile nesting") << QByteArray(200000, '{');
        QTest::newRow("wrong types") << QByteArray(R"({"name": ["W"], "cp_total": {}, "attributes": "all"})");
    }

    // After a refused import, the mecha list is still empty and the clean tab stays clean.
    void a_refused_mecha_adds_nothing()
    {
        QFETCH(QByteArray, content);
        const QString path = sandbox->path(QStringLiteral("broken.json"));
        write_file(path, content);
        script->file_answers.push_back(path);
        click(tab, QStringLiteral("btn_load_mecha"));
        QCOMPARE(script->last().kind, Kind::Error);
        QVERIFY(script->last().text.startsWith(QStringLiteral("Could not load:\n")));
        QVERIFY(tab->state.mechas.empty());
        QVERIFY(!tab->unsaved());
    }

    // One refresh per action, after it succeeded: loading a character, importing a
    // mecha; a refused import refreshes nothing and leaves the mark as it was.
    void each_file_action_refreshes_once_after_it_succeeded_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("refreshes");
        QTest::addColumn<bool>("unsaved");
        QTest::newRow("load") << "btn_load"
                              << QByteArray(R"({"name": "Kara", "body": "5", "mechas": [{"name": "M"}]})")
                              << 1 << false;
        QTest::newRow("mecha import")
            << "btn_load_mecha" << QByteArray(R"({"name": "Walker", "mp_total": "60", "details": "tall",
                            "attributes": [{"name": "Armour Plating", "base_cost": 2}]})")
            << 1 << true;
        QTest::newRow("refused mecha import")
            << "btn_load_mecha"
            << QByteArray(R"({"name": "W", "mp_total": "9", "attributes": [{"name": "Armour Plating"}]})")
            << 0 << false;
    }

    void each_file_action_refreshes_once_after_it_succeeded()
    {
        QFETCH(QString, button);
        QFETCH(QByteArray, content);
        QFETCH(int, refreshes);
        QFETCH(bool, unsaved);
        const QString path = sandbox->path(QStringLiteral("file.json"));
        write_file(path, content);
        QVERIFY(!tab->unsaved());
        // What the tab holds at each refresh: the imported mecha is already there.
        std::vector<std::size_t> mecha_counts;
        QObject counting;  // the connection ends with this test function
        connect(tab, &CharacterTab::refreshed, &counting,
            [&] { mecha_counts.push_back(tab->state.mechas.size()); });
        script->file_answers.push_back(path);
        click(tab, button);
        // The number of refreshed signals must match the row: one for each successful action and
        // none for a refused import.
        QCOMPARE(static_cast<int>(mecha_counts.size()), refreshes);
        // Each refresh must see exactly one mecha. The loaded file holds one, and the import has
        // already added its mecha to the empty tab when the refresh fires.
        for (std::size_t count : mecha_counts)
            QCOMPARE(count, std::size_t{1});
        // A load leaves the tab clean, an import marks it unsaved, and a refused import leaves the
        // clean tab clean; the label's " •" must agree in every case.
        QCOMPARE(tab->unsaved(), unsaved);
        QCOMPARE(label().endsWith(QStringLiteral(" •")), unsaved);
    }

    // The export proposes the character name with .pdf and gives no start folder. A success writes
    // more than 1000 bytes and leaves the unsaved mark alone.
    void pdf_export_writes_the_sheet_or_reports_its_failure()
    {
        script->file_answers.push_back(sandbox->path(QStringLiteral("sheet.pdf")));
        click(tab, QStringLiteral("btn_pdf"));
        const auto dialog = script->calls[0];
        QCOMPARE(dialog.title, QStringLiteral("Export Character Sheet"));
        QCOMPARE(dialog.options.proposed_name, QStringLiteral("New Character.pdf"));
        QCOMPARE(dialog.options.start_dir, QString());
        QCOMPARE(file_filter(dialog.options.types), QStringLiteral("PDF (*.pdf);;All files (*.*)"));
        QCOMPARE(script->last().kind, Kind::Info);
        QCOMPARE(script->last().title, QStringLiteral("Exported"));
        QCOMPARE(script->last().text,
            QStringLiteral("Sheet saved:\n") + sandbox->path(QStringLiteral("sheet.pdf")));
        QVERIFY(QFile(sandbox->path(QStringLiteral("sheet.pdf"))).size() > 1000);
        QVERIFY(!tab->unsaved());

        // A folder that does not exist is the one "Template missing"; a path that
        // names a folder fails as a general export failure.
        script->file_answers.push_back(sandbox->path(QStringLiteral("gone/sheet.pdf")));
        click(tab, QStringLiteral("btn_pdf"));
        QCOMPARE(script->last().kind, Kind::Error);
        QCOMPARE(script->last().title, QStringLiteral("Template missing"));
        QVERIFY(!script->last().text.isEmpty());
        // A directory named taken.pdf now sits where the file would go.
        QDir(sandbox->dir.path()).mkdir(QStringLiteral("taken.pdf"));
        script->file_answers.push_back(sandbox->path(QStringLiteral("taken.pdf")));
        click(tab, QStringLiteral("btn_pdf"));
        QCOMPARE(script->last().kind, Kind::Error);
        QCOMPARE(script->last().title, QStringLiteral("Export failed"));
        QVERIFY(!tab->unsaved());
    }

    // The export still succeeds. The Info text follows the path with the code points of the
    // characters in the name, written as U+E000 and U+FFFF.
    void a_sheet_with_characters_no_font_has_is_written_and_names_them()
    {
        // A private-use character (no font has it) and a noncharacter.
        tab->state.char_name.set("Ann \uE000 \uFFFF");
        const QString path = sandbox->path(QStringLiteral("ann.pdf"));
        script->file_answers.push_back(path);
        click(tab, QStringLiteral("btn_pdf"));
        QCOMPARE(script->last().kind, Kind::Info);
        QVERIFY(QFile(path).size() > 1000);
        const QString text = script->last().text;
        QVERIFY2(text.startsWith(QStringLiteral("Sheet saved:\n") + path), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("U+E000")) && text.contains(QStringLiteral("U+FFFF")),
            qPrintable(text));
    }

    // No file answer is queued, so all four dialogs are cancelled. Four calls, every one a file
    // dialog, show that no error or info followed any of them.
    void cancelling_any_file_dialog_changes_nothing()
    {
        retype(find<QLineEdit>(tab, QStringLiteral("name_entry")), QStringLiteral("Kara"));
        const nlohmann::ordered_json before = *tab->state.to_dict();
        for (const char* button : {"btn_save", "btn_load", "btn_pdf", "btn_load_mecha"})
            click(tab, QLatin1String(button));
        QCOMPARE(script->calls.size(), 4);
        for (const auto& call : script->calls)
            QVERIFY(call.kind == Kind::SaveFile || call.kind == Kind::OpenFile);
        QVERIFY2(*tab->state.to_dict() == before, tab->state.to_dict()->dump().c_str());
        // Still unsaved from the typed name: cancelling neither saves the character nor clears the
        // mark.
        QVERIFY(tab->unsaved());
    }

    // Pages are visited out of order (5, then 1, then 0). Each time, only the current page may be
    // visible.
    void page_buttons_show_their_page()
    {
        for (int i : {5, 1, 0}) {
            click(tab, QStringLiteral("page_button_%1").arg(i));
            QCOMPARE(tab->current_page(), i);
            QVERIFY(tab->page(i)->isVisible());
            for (int other = 0; other < PAGE_COUNT; ++other)
                if (other != i)
                    QVERIFY(!tab->page(other)->isVisible());
        }
    }

    // A tab that defers its hidden pages (the first tab at start-up) builds the page
    // it shows at once and the others right after its first paint; a page asked for
    // before then is built on the spot, from the state as it is.
    void a_deferring_tab_builds_its_hidden_pages_after_the_first_paint()
    {
        // The app from init is replaced by one built with true as its second argument. The new app
        // is not shown yet, so no paint has happened.
        delete app.data();
        app = new ZARNApp(nullptr, true);
        CharacterTab* deferring = app->active_tab();
        QVERIFY(deferring->page_built(PAGE_CORE));
        for (int i = PAGE_ATTRS; i < PAGE_COUNT; ++i)
            QVERIFY(!deferring->page_built(i));

        // The name is set before the Skills page exists, so the page built on demand must reflect
        // the current state.
        deferring->state.char_name.set("Kara");
        QVERIFY(deferring->page(PAGE_SKILLS));
        QVERIFY(deferring->page_built(PAGE_SKILLS));
        // The mecha button answers as usual while most pages are still unbuilt.
        click(deferring, QStringLiteral("btn_save_mecha"));
        QCOMPARE(script->last().text, QStringLiteral("No mecha selected to save."));

        app->show();
        QVERIFY(QTest::qWaitForWindowExposed(app));
        // Building happens after the first paint, not inside show(), so the check polls until the
        // Summary page exists.
        QTRY_VERIFY(deferring->page_built(PAGE_SUMMARY));
        for (int i = 0; i < PAGE_COUNT; ++i)
            QVERIFY(deferring->page_built(i));
        click(deferring, QStringLiteral("page_button_%1").arg(PAGE_DEFECTS));
        QCOMPARE(deferring->current_page(), int(PAGE_DEFECTS));
        QVERIFY(deferring->page(PAGE_DEFECTS)->isVisible());

        // A tab opened later is built whole.
        click(app, QStringLiteral("btn_new_tab"));
        for (int i = 0; i < PAGE_COUNT; ++i)
            QVERIFY(app->active_tab()->page_built(i));
    }
};

QTEST_MAIN(CharacterTabTest)
#include "character_tab_test.moc"
