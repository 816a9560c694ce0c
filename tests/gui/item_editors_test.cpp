// The item editors driven like a player: the attributes and defects lists, the
// weapon list with its advantage/defect panel, the Skills page and the Mecha page,
// inside a real main window with the character tab's load, save and undo.

#include "BuildPaths.h"
#include "ShellTestSupport.h"

#include "editors/AdvDefPanel.h"
#include "editors/LevelledList.h"
#include "editors/MechaEditor.h"
#include "pages/Page2.h"
#include "pages/Page5Mecha.h"
#include "editors/RowPager.h"
#include "editors/WeaponList.h"
#include "model/MechaState.h"
#include "rules/RulesConfig.h"
#include "ui/ColourScheme.h"
#include "ui/GrowingText.h"
#include "ui/IntSpinBox.h"
#include "ui/ScrollRegion.h"

#include <nlohmann/json.hpp>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWheelEvent>
#include <QScrollBar>
#include <QScrollArea>
#include <QSpinBox>
#include <QTextLayout>
#include <QStandardItemModel>

using namespace zarn;
using namespace zarn::shell_test;
namespace ed = zarn::editors;

using Kind = ScriptedDialogs::Kind;

namespace {

// Joins the fixture folder fixed at build time with a relative name. It only builds the string and
// does not check that the file exists.
QString editors_fixture(const char* name)
{
    return QStringLiteral(ZARN_FIXTURES_DIR "/") + QLatin1String(name);
}

}  // namespace

// Before each slot, init gives it a fresh sandbox folder, the fixture rules, scripted dialogs and
// a new main window, and cleanup tears these down afterwards. The slots find widgets by object
// name, drive them with QTest keys and clicks as a player would, and check both the text shown and
// the CharacterState behind the active tab.
class ItemEditorsTest : public QObject {
    Q_OBJECT

private:
    // A temporary folder for the character and mecha files written during one slot. It is reset in
    // cleanup, after the window is gone.
    std::unique_ptr<Sandbox> sandbox;
    ScriptedDialogs* script = nullptr;
    // A guarded pointer, so it reads as null once the window has been destroyed, for example by
    // discard_main_window.
    QPointer<ZARNApp> app;
    // Set to the active tab in init. It has to be read again whenever the window builds a
    // different tab, as after switch_language or _new_tab; otherwise it would point at a tab that
    // is no longer shown.
    CharacterTab* tab = nullptr;

    // Reads through `tab` on every call, so after `tab` is reassigned the slot sees the new tab's
    // character without further changes.
    CharacterState& state() { return tab->state; }
    // Looks the page up by index on every call instead of keeping a pointer, so no slot holds a
    // page widget across a load or a language switch.
    QWidget* page(int index) { return tab->built_page(index); }
    // Found by object name on each call, so a step never uses a row widget taken before the list
    // changed.
    ed::LevelledList* attributes()
    {
        return find<ed::LevelledList>(page(PAGE_ATTRS), QStringLiteral("attributes_editor"));
    }
    ed::WeaponList* weapons()
    {
        return find<ed::WeaponList>(page(PAGE_ATTRS), QStringLiteral("weapons_editor"));
    }
    // Text of the tab's status line, for example "CP: 3/20 (OK)" on a fresh character under the
    // fixture rules.
    QString status() { return text_of(tab, QStringLiteral("status_line")); }

    // Picks an item of a drop-down list with the keyboard, as a player does.
    static void choose(QComboBox* combo, const QString& text)
    {
        // A failed check inside this helper returns only from the helper. The slot is already
        // marked failed by then and goes on to its next step.
        QVERIFY(combo);
        combo->setFocus();
        // Home puts the selection on the first item, so the walk always starts from the same place
        // whatever was chosen before.
        QTest::keyClick(combo, Qt::Key_Home);
        // The walk is bounded by count(), so a text that is not in the list stops after one pass.
        // The compare below then reports it, instead of the loop running forever.
        for (int i = 0; i < combo->count() && combo->currentText() != text; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentText(), text);
    }

    // Adds an entry through an editor's add form.
    static void add_entry(QWidget* editor, const QString& shown_name)
    {
        // Relies on each add form having a "name_chooser" combo box and an "add_button". Whatever
        // else the form holds, such as a cost choice or a modifier, is used as it stands.
        choose(find<QComboBox>(editor, QStringLiteral("name_chooser")), shown_name);
        press(editor, QStringLiteral("add_button"));
    }

    // Clicks a button once pending layout is done (a row made just now has no size
    // before that, and a click outside a button's area does nothing).
    static void press(QWidget* root, const QString& name)
    {
        // Layout that is still pending has to run first. A row added a moment ago has no geometry
        // yet, and mouseClick aims at the middle of the button.
        QApplication::processEvents();
        auto* button = find<QAbstractButton>(root, name);
        QVERIFY(button);
        // The button's name is given as the failure message, so a hidden button shows which one it
        // was.
        QVERIFY2(button->isVisible(), qPrintable(name));
        // A real mouse click, so the button's clicked signal fires just as it would for a player.
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Sends Ctrl+Z to the focused widget. When a text field has focus, its own undo answers first.
    // When nothing has focus, the tab receives it and the character's history undoes.
    void press_undo()
    {
        // Key events only reach the focused widget, so falling back to the tab keeps the shortcut
        // working after a click has left focus nowhere.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : tab;
        QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
    }

    // Writes the JSON to one fixed file name in the sandbox, overwriting it each time. Then it
    // loads that file through the tab's Load button as a player would.
    void load_character(const QByteArray& json)
    {
        const QString path = sandbox->path(QStringLiteral("character.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(json);
        file.close();
        // Answers the open-file prompt that the Load button raises. It must be queued before the
        // press.
        script->file_answers.push_back(path);
        press(tab, QStringLiteral("btn_load"));
        // Checks that the message title is "Loaded", which shows the file was read rather than
        // refused.
        QCOMPARE(script->last().title, QStringLiteral("Loaded"));
    }

private slots:
    // The rules are applied before the window is made, so the first tab is built and priced under
    // the fixture table: costs, names and the 20 CP budget seen throughout.
    void init()
    {
        sandbox = std::make_unique<Sandbox>();
        const Status applied =
            apply_rules_file(editors_fixture("editors/zarn2nd_config_eng.toml").toStdString(), "eng");
        // The ternary avoids calling error() on a Status that succeeded.
        QVERIFY2(applied.ok(), applied.ok() ? "" : applied.error().c_str());
        // Keeps the scripted dialogs object that script_dialogs installs, so slots can queue
        // answers and read prompts.
        script = script_dialogs();
        app = new ZARNApp;
        app->show();
        // The new window opens with one tab, and this is it.
        tab = app->active_tab();
    }

    // The window goes first, while the scripted dialogs are still installed, so any prompt raised
    // while closing it finds them. The sandbox files are removed last.
    void cleanup()
    {
        discard_main_window(app);
        set_dialogs(nullptr);
        sandbox.reset();
    }

    // The Tough attribute at level 1 costs 2 CP, so the status goes from 3/20 to 5/20. A tab with
    // unsaved changes gets " •" at the end of its label.
    void adding_an_attribute_prices_it_and_marks_the_character()
    {
        tab->show_page(PAGE_ATTRS);
        QCOMPARE(status(), QStringLiteral("CP: 3/20 (OK)"));
        add_entry(attributes(), QStringLiteral("Tough"));
        QCOMPARE(state().attributes->size(), std::size_t{1});
        QCOMPARE(text_of(attributes(), QStringLiteral("row_name_0")), QStringLiteral("Tough"));
        QCOMPARE(text_of(attributes(), QStringLiteral("row_cost_0")), QStringLiteral("2 CP"));
        QCOMPARE(status(), QStringLiteral("CP: 5/20 (OK)"));
        QVERIFY(state().unsaved());
        QVERIFY(tab->tab_label().endsWith(QStringLiteral(" •")));
    }

    void a_unique_attribute_asks_for_its_name_data()
    {
        // The "answered" row keeps a leading space, showing that the typed name is stored as it
        // is. The "cancelled" row queues no answer at all. The "empty answer" row queues an empty
        // string, and both of those expect nothing to be added.
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QString>("row_name");
        QTest::newRow("answered") << QVariant(QStringLiteral(" Cyber Arm")) << QStringLiteral(" Cyber Arm");
        QTest::newRow("cancelled") << QVariant() << QString();
        QTest::newRow("empty answer") << QVariant(QString()) << QString();
    }

    void a_unique_attribute_asks_for_its_name()
    {
        QFETCH(QVariant, answer);
        QFETCH(QString, row_name);
        tab->show_page(PAGE_ATTRS);
        // Only a valid QVariant queues an answer. The "cancelled" row leaves the queue empty.
        if (answer.isValid())
            script->text_answers.push_back(answer.toString());
        add_entry(attributes(), QStringLiteral("Unique Attribute"));
        const auto prompts = script->of_kind(Kind::Text);
        // The prompt comes exactly once whatever the answer, so adding neither skips it nor asks
        // again.
        QCOMPARE(prompts.size(), 1);
        QCOMPARE(prompts[0].title, QStringLiteral("Unique Attribute"));
        QCOMPARE(prompts[0].text, QStringLiteral("Enter a name for this Unique Attribute:"));
        // With no usable name, no entry is made and the character stays clean.
        if (row_name.isEmpty()) {
            QVERIFY(state().attributes->empty());
            QVERIFY(!state().unsaved());
            return;
        }
        // The entry keeps the table's name in `name`, while the typed text, space included, goes
        // to `custom_name` and is what the row shows.
        const LevelledEntry& entry = *(*state().attributes)[0];
        QCOMPARE(entry.name, std::string("Unique Attribute"));
        QCOMPARE(QString::fromStdString(entry.custom_name), row_name);
        QCOMPARE(text_of(attributes(), QStringLiteral("row_name_0")), row_name);
        // Its costs follow the table element: three per-level costs to choose from.
        QVERIFY(
            find<QComboBox>(attributes(), QStringLiteral("row_cost_chooser_0"))->isVisibleTo(attributes()));
    }

    // Under the fixture rules, Tough costs 2 per level and Flight costs 3 for its one level, on
    // top of the 3 CP a fresh character already shows.
    void a_level_change_reprices_the_row_the_status_and_the_core_page()
    {
        tab->show_page(PAGE_ATTRS);
        add_entry(attributes(), QStringLiteral("Tough"));
        add_entry(attributes(), QStringLiteral("Flight"));
        // Read before the level change, so the compare below measures only what the change did.
        const QString hp_before = text_of(page(PAGE_CORE), QStringLiteral("derived_HP"));
        retype(find<IntSpinBox>(attributes(), QStringLiteral("row_level_0")), QStringLiteral("3"));
        // The level is kept as the text that was typed, not as a number.
        QCOMPARE(state().attributes->at(0)->level.get(), std::string("3"));
        QCOMPARE(text_of(attributes(), QStringLiteral("row_cost_0")), QStringLiteral("6 CP"));
        QCOMPARE(text_of(attributes(), QStringLiteral("row_cost_1")), QStringLiteral("3 CP"));
        // The 3 CP already shown, plus 6 for Tough at level 3, plus 3 for Flight, gives 12.
        QCOMPARE(status(), QStringLiteral("CP: 12/20 (OK)"));
        // Tough going from level 1 to 3 adds 20 HP on the core page, which is worked out from the
        // same entry.
        QCOMPARE(text_of(page(PAGE_CORE), QStringLiteral("derived_HP")).toInt(), hp_before.toInt() + 20);

        // A modifier counts once; text that is no whole number counts as 0.
        retype(find<IntSpinBox>(attributes(), QStringLiteral("row_modifier_0")), QStringLiteral("-2"));
        // 2 × 3 − 2 = 4 CP.
        QCOMPARE(text_of(attributes(), QStringLiteral("row_cost_0")), QStringLiteral("4 CP"));
        retype(find<IntSpinBox>(attributes(), QStringLiteral("row_level_0")), QStringLiteral("x"));
        // The level "x" counts as 0, so only the modifier remains: 0 × 2 − 2 = −2 CP. The text
        // itself is kept, as the next line shows.
        QCOMPARE(text_of(attributes(), QStringLiteral("row_cost_0")), QStringLiteral("-2 CP"));
        QCOMPARE(state().attributes->at(0)->level.get(), std::string("x"));
        // A level beyond 64 bits is priced exactly (Tough costs 2 per level).
        retype(find<IntSpinBox>(attributes(), QStringLiteral("row_level_0")),
            QStringLiteral("20000000000000000000"));
        // 2 × 20000000000000000000 − 2 = 39999999999999999998, shown in full with no rounding or
        // wrap.
        QCOMPARE(
            text_of(attributes(), QStringLiteral("row_cost_0")), QStringLiteral("39999999999999999998 CP"));

        // A change of the attribute formula reprices attributes, not defect refunds.
        tab->show_page(PAGE_DEFECTS);
        // A defect is added so there is a refund row to watch when the formula changes below.
        add_entry(find<ed::LevelledList>(page(PAGE_DEFECTS), QStringLiteral("defects_editor")),
            QStringLiteral("Frail"));
        tab->show_page(PAGE_ATTRS);
        // Back to level 3, with the −2 modifier still in place, before the formula is switched.
        retype(find<IntSpinBox>(attributes(), QStringLiteral("row_level_0")), QStringLiteral("3"));
        // Set straight on the state, not through a widget. The rows reprice because they follow
        // the cell.
        state().attr_formula.set("Steep");
        QCOMPARE(text_of(attributes(), QStringLiteral("row_cost_0")), QStringLiteral("10 CP"));
        // The defect's "1 CP refund" does not change, which shows that the attribute formula
        // leaves defects alone.
        QCOMPARE(text_of(page(PAGE_DEFECTS), QStringLiteral("row_cost_0")), QStringLiteral("1 CP refund"));
    }

    // A row field's undo history belongs to the entry it was typed for. After ▲ the
    // field stands for the other entry, which holds the same text; Ctrl+Z must not
    // bring the typed-over text back into that entry.
    void undo_in_a_field_never_reaches_the_entry_rebound_into_it_data()
    {
        // Each row names the editor, a field of row 1, the ▲ button of row 1, and text equal to
        // what entry 0 already holds in that field, as in the JSON loaded below.
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("up");
        QTest::addColumn<QString>("typed");
        // "2" is Tough's level. After typing it, row 1 and entry 0 show the same text, so a Ctrl+Z
        // that reached the wrong entry would change the data without changing the screen.
        QTest::newRow("level") << "attributes_editor"
                               << "row_level_1"
                               << "row_up_1"
                               << "2";
        QTest::newRow("modifier") << "attributes_editor"
                                  << "row_modifier_1"
                                  << "row_up_1"
                                  << "5";
        QTest::newRow("description") << "attributes_editor"
                                     << "row_desc_1"
                                     << "row_up_1"
                                     << "same";
        // "Axe" is the name of weapon 0, typed into weapon 1, which is Bow.
        QTest::newRow("weapon name") << "weapons_editor"
                                     << "weapon_name_1"
                                     << "weapon_up_1"
                                     << "Axe";
        QTest::newRow("weapon level") << "weapons_editor"
                                      << "weapon_level_1"
                                      << "weapon_up_1"
                                      << "3";
        QTest::newRow("weapon description") << "weapons_editor"
                                            << "weapon_desc_1"
                                            << "weapon_up_1"
                                            << "same";
    }

    // Type entry 0's value into row 1, press ▲ so the rows swap, then Ctrl+Z in the same field.
    // The untouched entry, now at index 1, must still equal what it was before.
    void undo_in_a_field_never_reaches_the_entry_rebound_into_it()
    {
        QFETCH(QString, editor);
        QFETCH(QString, field);
        QFETCH(QString, up);
        QFETCH(QString, typed);
        // The values of entry 0 match the "typed" column of each data row exactly.
        load_character(R"({"name": "Rebind", "attributes": [
            {"name": "Tough", "base_cost": 1, "level": "2", "modifier": "5", "desc": "same"},
            {"name": "Flight", "base_cost": 1, "level": "1", "modifier": "0", "desc": "x"}],
            "weapons": [{"name": "Axe", "level": "3", "desc": "same"}, {"name": "Bow", "level": "1", "desc": "y"}]})");
        tab->show_page(PAGE_ATTRS);
        // Lets the rows be laid out before their widgets are looked up and clicked.
        QApplication::processEvents();
        QWidget* list = find<QWidget>(page(PAGE_ATTRS), editor);
        QWidget* edited = find<QWidget>(list, field);
        QVERIFY(edited);
        // A full snapshot of the character, taken before any typing, to compare with after the
        // undo.
        const nlohmann::ordered_json before = *state().to_dict();

        retype(edited, typed);
        press(list, up);
        // The field must still have focus after the move, or its child must, as a spin box's inner
        // line edit does. Otherwise Ctrl+Z would go to another widget and test nothing.
        QVERIFY(edited->hasFocus() || edited->isAncestorOf(QApplication::focusWidget()));
        press_undo();
        QApplication::processEvents();

        // Entry 1 is now the untouched first entry; entry 0 the one typed into.
        const nlohmann::ordered_json after = *state().to_dict();
        // The key is taken from the data row, so one check covers both the attribute and the
        // weapon rows.
        const char* list_key = editor == QLatin1String("weapons_editor") ? "weapons" : "attributes";
        // A serialized entry compared to a serialized entry: the untouched entry must match its
        // own earlier self in every field.
        QCOMPARE(QString::fromStdString(after[list_key][1].dump()),
            QString::fromStdString(before[list_key][0].dump()));
    }

    // Flight at level 4 costs 12 CP. That fixes the figures below: 9 CP without Flight, and 9 + 12
    // = 21 with it back.
    void delete_then_undo_restores_the_same_entry_at_its_place()
    {
        tab->show_page(PAGE_ATTRS);
        add_entry(attributes(), QStringLiteral("Tough"));
        add_entry(attributes(), QStringLiteral("Flight"));
        add_entry(attributes(), QStringLiteral("Flexible"));
        retype(find<IntSpinBox>(attributes(), QStringLiteral("row_level_1")), QStringLiteral("4"));
        retype(find<GrowingText>(attributes(), QStringLiteral("row_desc_1")), QStringLiteral("wings"));
        // A raw pointer kept only to compare identity: after undo the very same object should be
        // back, not a copy.
        const LevelledEntry* flight = state().attributes->at(1).get();

        press(attributes(), QStringLiteral("row_delete_1"));
        QCOMPARE(state().attributes->size(), std::size_t{2});
        // With row 1 deleted, Flexible moves up into row 1.
        QCOMPARE(text_of(attributes(), QStringLiteral("row_name_1")), QStringLiteral("Flexible"));
        QCOMPARE(status(), QStringLiteral("CP: 9/20 (OK)"));

        press_undo();
        QCOMPARE(state().attributes->size(), std::size_t{3});
        // The same object is back at index 1, so other widgets bound to it are bound again without
        // a copy.
        QCOMPARE(state().attributes->at(1).get(), flight);
        QCOMPARE(text_of(attributes(), QStringLiteral("row_name_1")), QStringLiteral("Flight"));
        QCOMPARE(
            find<IntSpinBox>(attributes(), QStringLiteral("row_level_1"))->cell().text(), std::string("4"));
        QCOMPARE(find<GrowingText>(attributes(), QStringLiteral("row_desc_1"))->toPlainText(),
            QStringLiteral("wings"));
        QCOMPARE(text_of(attributes(), QStringLiteral("row_cost_1")), QStringLiteral("12 CP"));
        // 21 is more than the 20 CP budget, so the status says OVER.
        QCOMPARE(status(), QStringLiteral("CP: 21/20 (OVER)"));

        // The restored row is live again: a keystroke re-prices it.
        retype(find<IntSpinBox>(attributes(), QStringLiteral("row_level_1")), QStringLiteral("1"));
        // 12 CP over 4 levels is 3 per level, so level 1 costs 3 CP. A row left unbound after the
        // undo would keep showing 12.
        QCOMPARE(text_of(attributes(), QStringLiteral("row_cost_1")), QStringLiteral("3 CP"));
    }

    // ▲ on the first row and ▼ on the last row change nothing. Even the clean state must survive,
    // so the tab label stays as it was.
    void moving_past_either_end_changes_nothing()
    {
        tab->show_page(PAGE_ATTRS);
        add_entry(attributes(), QStringLiteral("Tough"));
        add_entry(attributes(), QStringLiteral("Flight"));
        // Unsaved changes are measured from this point, so any change the buttons make would show
        // up.
        state().mark_clean();
        const QString label = tab->tab_label();
        press(attributes(), QStringLiteral("row_up_0"));
        press(attributes(), QStringLiteral("row_down_1"));
        QCOMPARE(state().attributes->at(0)->name, std::string("Tough"));
        QVERIFY(!state().unsaved());
        QCOMPARE(tab->tab_label(), label);

        // ▼ on row 0 swaps Tough and Flight, in the data and on screen, and marks the character
        // changed.
        press(attributes(), QStringLiteral("row_down_0"));
        QCOMPARE(state().attributes->at(0)->name, std::string("Flight"));
        QCOMPARE(text_of(attributes(), QStringLiteral("row_name_0")), QStringLiteral("Flight"));
        QVERIFY(state().unsaved());
    }

    // Flexible offers several per-level costs. What is picked on the add form becomes the entry's
    // base cost, and the row's own chooser can change it later.
    void a_per_level_cost_choice_reprices_the_row()
    {
        tab->show_page(PAGE_ATTRS);
        // The add form offers the element's costs; the one chosen there is the base cost.
        choose(find<QComboBox>(attributes(), QStringLiteral("name_chooser")), QStringLiteral("Flexible"));
        auto* form_costs = find<QComboBox>(attributes(), QStringLiteral("form_cost_chooser"));
        // The form's cost chooser appears only once an element with more than one cost is
        // selected.
        QVERIFY(form_costs->isVisibleTo(attributes()));
        choose(form_costs, QStringLiteral("2"));
        press(attributes(), QStringLiteral("add_button"));
        // At level 1 with base cost 2, the row costs 2 CP.
        QCOMPARE(text_of(attributes(), QStringLiteral("row_cost_0")), QStringLiteral("2 CP"));

        auto* row_costs = find<QComboBox>(attributes(), QStringLiteral("row_cost_chooser_0"));
        QVERIFY(row_costs->isVisibleTo(attributes()));
        QCOMPARE(row_costs->currentText(), QStringLiteral("2"));
        // Clean from this point, so the cost change alone must mark the character.
        state().mark_clean();
        choose(row_costs, QStringLiteral("6"));
        QCOMPARE(state().attributes->at(0)->base_cost, Number::integer(6));
        QCOMPARE(text_of(attributes(), QStringLiteral("row_cost_0")), QStringLiteral("6 CP"));
        // The fresh 3 CP plus 6 CP for Flexible at cost 6 gives 9.
        QCOMPARE(status(), QStringLiteral("CP: 9/20 (OK)"));
        QVERIFY(state().unsaved());

        // An element with one cost shows no chooser (its row has none, or a hidden one).
        add_entry(attributes(), QStringLiteral("Tough"));
        // findChild may return null when the row made no chooser, so that case is allowed as well
        // as a hidden one.
        const auto* single = attributes()->findChild<QComboBox*>(QStringLiteral("row_cost_chooser_1"));
        QVERIFY(!single || !single->isVisibleTo(attributes()));
        // Once Tough, which has one cost, is picked on the form, the form's chooser hides again.
        QVERIFY(!form_costs->isVisibleTo(attributes()));
    }

    // Rows are reused, not destroyed. After three deletions and one add, there are still three row
    // frames, and only the first is shown.
    void the_pool_reuses_rows_after_everything_was_deleted()
    {
        tab->show_page(PAGE_ATTRS);
        for (const char* name : {"Tough", "Flight", "Flexible"})
            add_entry(attributes(), QLatin1String(name));
        // The anchored pattern matches row frames such as "row_0" but not the fields inside them,
        // such as "row_name_0".
        const auto rows_before =
            attributes()->findChildren<QFrame*>(QRegularExpression(QStringLiteral("^row_\\d+$")));
        QCOMPARE(rows_before.size(), 3);
        for (int i = 0; i < 3; ++i)
            press(attributes(), QStringLiteral("row_delete_0"));
        QVERIFY(state().attributes->empty());
        add_entry(attributes(), QStringLiteral("Flight"));
        const auto rows_after =
            attributes()->findChildren<QFrame*>(QRegularExpression(QStringLiteral("^row_\\d+$")));
        QCOMPARE(rows_after.size(), 3);
        QCOMPARE(attributes()->pool_size(), std::size_t{3});
        QFrame* first = find<QFrame>(attributes(), QStringLiteral("row_0"));
        QVERIFY(first->isVisibleTo(attributes()));
        QVERIFY(!find<QFrame>(attributes(), QStringLiteral("row_1"))->isVisibleTo(attributes()));
        // A reused row gets the normal background colour again.
        QCOMPARE(first->palette().color(QPalette::Window), QColor(colours().BG));
        // Exactly one set of this editor's watchers on the entry's level cell: the
        // editor's and the spin box's binding, beside the list's own, which reports
        // the write to the character.
        QCOMPARE(state().attributes->at(0)->level.watcher_count(), std::size_t{3});
    }

    // Focus moves with Tab only in an active window, so the window is activated and awaited first.
    void tab_moves_through_a_row_and_reaches_the_add_button()
    {
        app->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(app));
        tab->show_page(PAGE_ATTRS);
        add_entry(attributes(), QStringLiteral("Tough"));
        auto* level = find<IntSpinBox>(attributes(), QStringLiteral("row_level_0"));
        level->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        QVERIFY(next);
        // A spin box can pass focus to its inner line edit. Either the modifier box or a child of
        // it counts as the next stop.
        QVERIFY2(find<IntSpinBox>(attributes(), QStringLiteral("row_modifier_0"))->isAncestorOf(next)
                || next == find<QWidget>(attributes(), QStringLiteral("row_modifier_0")),
            qPrintable(next->objectName()));

        auto* form_modifier = find<IntSpinBox>(attributes(), QStringLiteral("form_modifier"));
        form_modifier->setFocus();
        QWidget* add = find<QWidget>(attributes(), QStringLiteral("add_button"));
        // At most four Tabs from the form's modifier field must reach the add button, so the add
        // form keeps a short tab order.
        for (int i = 0; i < 4 && QApplication::focusWidget() != add; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), add);
        // Space on a focused button clicks it. A second entry proves that the keyboard route adds
        // as well.
        QTest::keyClick(add, Qt::Key_Space);
        QCOMPARE(state().attributes->size(), std::size_t{2});
    }

    // The file asks for Devastating 5 on a level-6 gear weapon. For gear the panel offers at most
    // 3, yet the stored 5 stays until a player changes it.
    void a_gear_weapon_with_devastating_5_from_a_file_shows_3()
    {
        load_character(R"({"name": "Gunner", "weapons": [{"name": "Blaster", "level": "6", "modifier": "2",
            "gear": true, "advantages": [["Devastating", 5]], "defects": []}]})");
        tab->show_page(PAGE_ATTRS);
        // Gear: the modifier alone; damage 5 x (6 - 5) + min(5, 3).
        QCOMPARE(text_of(weapons(), QStringLiteral("weapon_cost_0")), QStringLiteral("2 CP"));
        QCOMPARE(text_of(weapons(), QStringLiteral("weapon_damage_0")), QStringLiteral("Dmg: 8"));
        QCOMPARE(text_of(weapons(), QStringLiteral("weapon_adv_def_0")),
            QStringLiteral("▶ Adv/Def  Devastating  [+5]"));
        // Gear lets the level go down to 0. Without gear the lowest is 1, as checked at the end.
        QCOMPARE(find<IntSpinBox>(weapons(), QStringLiteral("weapon_level_0"))->lowest(), 0);

        press(weapons(), QStringLiteral("weapon_adv_def_0"));
        auto* spin = find<QSpinBox>(weapons(), QStringLiteral("adv_level_Devastating"));
        QVERIFY(spin);
        // The spin box shows 3, capped at its maximum, while the entry below still holds 5.
        QCOMPARE(spin->value(), 3);
        QCOMPARE(spin->maximum(), 3);
        QVERIFY(find<QCheckBox>(weapons(), QStringLiteral("adv_Devastating"))->isChecked());
        // The gear cap applies to Devastating only. Accurate keeps a maximum of 20.
        QCOMPARE(find<QSpinBox>(weapons(), QStringLiteral("adv_level_Accurate"))->maximum(), 20);
        QCOMPARE(state().weapons->at(0)->advantages[0].level, Number::integer(5));  // untouched

        // Touching it stores 3; the figures and the toggle follow at once.
        spin->setFocus();
        // Down from the shown 3 stores 2. Up then stores 3, so the stored 5 is replaced for good.
        QTest::keyClick(spin, Qt::Key_Down);
        QCOMPARE(state().weapons->at(0)->advantages[0].level, Number::integer(2));
        QTest::keyClick(spin, Qt::Key_Up);
        QCOMPARE(state().weapons->at(0)->advantages[0].level, Number::integer(3));
        // 5 × (6 − 3) + 3 = 18.
        QCOMPARE(text_of(weapons(), QStringLiteral("weapon_damage_0")), QStringLiteral("Dmg: 18"));
        // With the panel open, the summary shows ▼ and the weight, without the list of names.
        QCOMPARE(text_of(weapons(), QStringLiteral("weapon_adv_def_0")), QStringLiteral("▼ Adv/Def  [+3]"));
        QVERIFY(state().unsaved());

        // Without gear the level prices with the formula: 4 x 6 + 2 + 3.
        press(weapons(), QStringLiteral("weapon_gear_0"));
        // 4 × 6 + 2 + 3 = 29 CP once gear is cleared.
        QCOMPARE(text_of(weapons(), QStringLiteral("weapon_cost_0")), QStringLiteral("29 CP"));
        QCOMPARE(find<IntSpinBox>(weapons(), QStringLiteral("weapon_level_0"))->lowest(), 1);
    }

    // In Arabic the weights keep their reading order ("[+3, -1]", not "[1- ,3+]") and
    // the closed arrow points at the text that follows it.
    void the_adv_def_summary_reads_right_to_left()
    {
        // Arabic rules and a right-to-left direction apply while the two summaries are made.
        const Status applied = apply_rules_file(
            ZARN_SOURCE_DIR "/language_files/machine_translated/zarn2nd_config_ara.toml", "ara");
        QVERIFY2(applied.ok(), applied.ok() ? "" : applied.error().c_str());
        QApplication::setLayoutDirection(Qt::RightToLeft);
        // Names the Arabic file translates: the weights follow Arabic letters.
        const QString text =
            editors::adv_def_summary({{"Devastating", 2}, {"Burning", 1}}, {{"Backlash"}}, false);
        const QString open = editors::adv_def_summary({{"Devastating", 2}}, {}, true);
        // The direction is set back before any check. A failed check returns from the slot, and it
        // must not leave later slots right-to-left.
        QApplication::setLayoutDirection(Qt::LeftToRight);
        // A closed summary points ◀ when reading right to left. An open one still shows ▼.
        QVERIFY2(text.startsWith(QStringLiteral("◀ ")), qPrintable(text));
        QVERIFY2(open.startsWith(QStringLiteral("▼ ")), qPrintable(open));

        // Lays the summary out as one right-to-left line, so the screen x of each character
        // position can be compared.
        QTextLayout layout(text);
        QTextOption option;
        option.setTextDirection(Qt::RightToLeft);
        layout.setTextOption(option);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        // Inside the figures, where no run of text begins or ends: the sign of each
        // weight and the digit after it.
        const qsizetype plus = text.lastIndexOf(QLatin1Char('+'));
        const qsizetype minus = text.lastIndexOf(QLatin1Char('-'));
        QVERIFY(plus > 0 && minus > plus);
        // The sign lies left of its digit, so "+3" is drawn as "+3" and not as "3+".
        QVERIFY2(line.cursorToX(plus) < line.cursorToX(plus + 1), qPrintable(text));
        // The plus weight lies left of the minus weight, keeping the "[+3, -1]" order inside the
        // bracket.
        QVERIFY2(line.cursorToX(plus + 1) < line.cursorToX(minus), qPrintable(text));
        QVERIFY2(line.cursorToX(minus) < line.cursorToX(minus + 1), qPrintable(text));
        // The arrow stands first, at the right end, beside the Arabic label.
        QVERIFY2(line.cursorToX(0) > line.cursorToX(minus), qPrintable(text));
    }

    // Unticking Devastating removes it. Ticking it again adds it after Accurate, and a newly
    // ticked advantage is added at the end at level 1.
    void toggling_advantages_moves_the_pair_to_the_end()
    {
        load_character(R"({"weapons": [{"name": "Bow", "level": "2",
            "advantages": [["Devastating", 1], ["Accurate", 2]], "defects": ["Slow"]}]})");
        tab->show_page(PAGE_ATTRS);
        QCOMPARE(text_of(weapons(), QStringLiteral("weapon_adv_def_0")),
            QStringLiteral("▶ Adv/Def  Devastating, Accurate, Slow  [+3, -1]"));
        press(weapons(), QStringLiteral("weapon_adv_def_0"));
        auto* devastating = find<QCheckBox>(weapons(), QStringLiteral("adv_Devastating"));
        devastating->click();
        QCOMPARE(state().weapons->at(0)->advantages.size(), std::size_t{1});
        devastating->click();
        find<QCheckBox>(weapons(), QStringLiteral("adv_Spreading"))->click();
        const auto& advantages = state().weapons->at(0)->advantages;
        QCOMPARE(advantages.size(), std::size_t{3});
        QCOMPARE(advantages[0].name, std::string("Accurate"));
        QCOMPARE(advantages[1].name, std::string("Devastating"));
        QCOMPARE(advantages[2].name, std::string("Spreading"));
        QCOMPARE(advantages[2].level, Number::integer(1));
        // The second press closes the panel, and a closed summary lists every name.
        press(weapons(), QStringLiteral("weapon_adv_def_0"));
        QCOMPARE(text_of(weapons(), QStringLiteral("weapon_adv_def_0")),
            QStringLiteral("▶ Adv/Def  Accurate, Devastating, Spreading, Slow  [+5, -1]"));

        // Every rebuild closes an open panel; the choices stay in the weapon.
        press(weapons(), QStringLiteral("weapon_adv_def_0"));
        QVERIFY(find<QWidget>(weapons(), QStringLiteral("weapon_panel_0"))->isVisibleTo(weapons()));
        // Adding a weapon rebuilds the rows. Every open panel closes, but the weapon keeps all
        // three advantages.
        press(weapons(), QStringLiteral("weapon_add_button"));
        QVERIFY(!find<QWidget>(weapons(), QStringLiteral("weapon_panel_0"))->isVisibleTo(weapons()));
        QCOMPARE(state().weapons->at(1)->name.get(), std::string("Weapon 2"));
        QCOMPARE(state().weapons->at(0)->advantages.size(), std::size_t{3});
    }

    // The Gear box ticked any way but a click (the accessibility Toggle action, a
    // program's setChecked) reaches the weapon: its cost, its level range and the file.
    void the_gear_box_reaches_the_weapon_however_ticked_data()
    {
        // Two ways to tick the box without a mouse click: a direct setChecked, and the
        // accessibility Toggle action.
        QTest::addColumn<bool>("accessible");
        QTest::newRow("setChecked") << false;
        QTest::newRow("accessibility toggle") << true;
    }

    void the_gear_box_reaches_the_weapon_however_ticked()
    {
        QFETCH(bool, accessible);
        load_character(R"({"name": "Geared", "weapons": [{"name": "Axe", "level": "2", "modifier": "1"}]})");
        tab->show_page(PAGE_ATTRS);
        QApplication::processEvents();
        const QString cost_before = text_of(weapons(), QStringLiteral("weapon_cost_0"));
        auto* gear = find<QCheckBox>(weapons(), QStringLiteral("weapon_gear_0"));
        QVERIFY(gear && !gear->isChecked());
        if (accessible) {
            // The action interface of the check box's accessible interface, the route an assistive
            // tool would use.
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(gear);
            QVERIFY(iface && iface->actionInterface());
            iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        } else {
            gear->setChecked(true);
        }
        QVERIFY(gear->isChecked());
        QVERIFY(state().weapons->at(0)->gear.get());
        // A gear weapon costs its modifier alone.
        QVERIFY(cost_before != text_of(weapons(), QStringLiteral("weapon_cost_0")));
        // Gear costs the modifier alone, so with modifier 1 the cost starts with "1 ".
        QVERIFY(text_of(weapons(), QStringLiteral("weapon_cost_0")).startsWith(QStringLiteral("1 ")));
        QCOMPARE(find<IntSpinBox>(weapons(), QStringLiteral("weapon_level_0"))->lowest(), 0);
        QVERIFY(state().unsaved());
        // The ticked gear is also in the serialized character, not only in the widgets.
        QCOMPARE((*state().to_dict())["weapons"][0]["gear"].get<bool>(), true);
    }

    void deleting_a_weapon_then_undo_restores_it()
    {
        tab->show_page(PAGE_ATTRS);
        // The form's name and advantage panel are filled before adding, so the first weapon is
        // "Sword" with Accurate.
        retype(find<QLineEdit>(weapons(), QStringLiteral("weapon_form_name")), QStringLiteral("Sword"));
        press(weapons(), QStringLiteral("weapon_form_adv_def"));
        find<QCheckBox>(weapons(), QStringLiteral("adv_Accurate"))->click();
        press(weapons(), QStringLiteral("weapon_add_button"));
        // A second add with the form as the first add left it: the name falls back to "Weapon 2"
        // and there are no advantages.
        press(weapons(), QStringLiteral("weapon_add_button"));
        QCOMPARE(state().weapons->size(), std::size_t{2});
        QCOMPARE(state().weapons->at(0)->advantages.size(), std::size_t{1});
        QCOMPARE(state().weapons->at(1)->advantages.size(), std::size_t{0});
        // After the add, the form's panel is closed and its summary shows no choices.
        QCOMPARE(text_of(weapons(), QStringLiteral("weapon_form_adv_def")), QStringLiteral("▶ Adv/Def"));
        const WeaponEntry* sword = state().weapons->at(0).get();
        // Deleting Sword moves Weapon 2 into row 0.
        press(weapons(), QStringLiteral("weapon_delete_0"));
        QCOMPARE(
            find<QLineEdit>(weapons(), QStringLiteral("weapon_name_0"))->text(), QStringLiteral("Weapon 2"));
        press_undo();
        // Undo brings back the same Sword object at index 0, advantages included.
        QCOMPARE(state().weapons->at(0).get(), sword);
        QCOMPARE(
            find<QLineEdit>(weapons(), QStringLiteral("weapon_name_0"))->text(), QStringLiteral("Sword"));
        QCOMPARE(text_of(weapons(), QStringLiteral("weapon_adv_def_0")),
            QStringLiteral("▶ Adv/Def  Accurate  [+1]"));
    }

    // The skill setting changes the cost per level. Climbing goes from 1 to 2 per level, so level
    // 2 goes from 2 to 4. Blades goes from total 2 to 1 at level 1. SP moves from 2 + 2 = 4 to 4 +
    // 1 = 5.
    void the_skill_setting_reprices_both_tables_and_follows_a_file()
    {
        tab->show_page(PAGE_SKILLS);
        QWidget* skills = page(PAGE_SKILLS);
        retype(find<QWidget>(skills, QStringLiteral("skill_climbing_level")), QStringLiteral("2"));
        retype(find<QWidget>(skills, QStringLiteral("combat_Blades_level")), QStringLiteral("1"));
        QCOMPARE(text_of(skills, QStringLiteral("skill_climbing_cost")), QStringLiteral("1"));
        QCOMPARE(text_of(skills, QStringLiteral("skill_climbing_total")), QStringLiteral("2"));
        QCOMPARE(text_of(skills, QStringLiteral("combat_Blades_total")), QStringLiteral("2"));
        QCOMPARE(text_of(skills, QStringLiteral("sp_label")), QStringLiteral("SP: 4/20"));
        // Clean from here, so the change of setting alone must mark the character.
        state().mark_clean();

        choose(find<QComboBox>(skills, QStringLiteral("setting_selector")), QStringLiteral("Fantasy"));
        QCOMPARE(state().skill_setting.get(), std::string("Fantasy"));
        QCOMPARE(text_of(skills, QStringLiteral("skill_climbing_cost")), QStringLiteral("2"));
        QCOMPARE(text_of(skills, QStringLiteral("skill_climbing_total")), QStringLiteral("4"));
        QCOMPARE(text_of(skills, QStringLiteral("combat_Blades_cost")), QStringLiteral("1"));
        QCOMPARE(text_of(skills, QStringLiteral("combat_Blades_total")), QStringLiteral("1"));
        QCOMPARE(text_of(skills, QStringLiteral("sp_label")), QStringLiteral("SP: 5/20"));
        QVERIFY(state().unsaved());

        // The file sets another setting and levels. The page has to take these on as it shows
        // them.
        load_character(R"({"skill_setting": "Modern", "skill_levels": {"climbing": 0, "Driving": 3},
            "combat_levels": {"Blades": 0}, "sp_total": "5"})");
        // The page is looked up again after the load, not reused from before.
        skills = page(PAGE_SKILLS);
        QCOMPARE(find<QComboBox>(skills, QStringLiteral("setting_selector"))->currentText(),
            QStringLiteral("Modern"));
        QCOMPARE(text_of(skills, QStringLiteral("skill_Driving_total")), QStringLiteral("6"));
        // 6 spent against the file's budget of 5, so the label turns red.
        QCOMPARE(text_of(skills, QStringLiteral("sp_label")), QStringLiteral("SP: 6/5"));
        QCOMPARE(find<QLabel>(skills, QStringLiteral("sp_label"))->palette().color(QPalette::WindowText),
            QColor(colours().RED_C));
    }

    // Checks the order on screen: each label's position is taken against the page, sorted top to
    // bottom, and read off.
    void skills_are_listed_by_case_folded_name_with_tags()
    {
        tab->show_page(PAGE_SKILLS);
        QApplication::processEvents();
        QWidget* skills = page(PAGE_SKILLS);
        const auto listed = [skills](const char* pattern) {
            QList<QPair<int, QString>> placed;
            for (QLabel* label : skills->findChildren<QLabel*>(QRegularExpression(QLatin1String(pattern))))
                placed << qMakePair(label->mapTo(skills, QPoint(0, 0)).y(), label->text());
            // Pairs sort by y first, so the list follows the screen from top to bottom.
            std::sort(placed.begin(), placed.end());
            QStringList order;
            for (const auto& p : placed)
                order << p.second;
            return order;
        };
        // Compared by case-folded name, "climbing" comes before "Driving". "Straßenbahn" folds to
        // "strassenbahn", which comes before "strassenfest" because b < f.
        QCOMPARE(listed("^skill_.*_name$"),
            (QStringList{QStringLiteral("climbing"), QStringLiteral("Driving"), QStringLiteral("Stealth"),
                QStringLiteral("Straßenbahn"), QStringLiteral("Strassenfest")}));
        // The tag follows the name but takes no part in the order: "Guard" before
        // "Guard Stance", whichever tag each carries.
        QCOMPARE(listed("^combat_.*_name$"),
            (QStringList{QStringLiteral("Blades ⚔"), QStringLiteral("Dodge 🛡"), QStringLiteral("Guard ⚔"),
                QStringLiteral("Guard Stance 🛡")}));
    }

    // An MP budget beyond 64 bits is that budget: what is spent stays within it.
    void a_huge_mp_budget_is_read_as_it_stands()
    {
        // The budget is beyond 64 bits and one attribute is bought. An overflowing read would show
        // a wrong spend or a wrong colour.
        load_character(R"({"name": "Big", "mechas": [{"name": "Titan", "mp_total": "99999999999999999999",
            "attributes": [{"name": "Armour Plating", "base_cost": 2, "level": "1"}]}]})");
        tab->show_page(PAGE_MECHA);
        QApplication::processEvents();
        auto* label = find<QLabel>(page(PAGE_MECHA), QStringLiteral("mecha_mp_label"));
        QVERIFY(label);
        // What Armour Plating costs is counted, so the label does not read zero.
        QVERIFY2(label->text() != QStringLiteral("MP used: 0"), qPrintable(label->text()));
        // Green shows the spend is within the huge budget.
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(colours().GREEN));
    }

    void a_mecha_is_created_renamed_priced_and_closed()
    {
        tab->show_page(PAGE_MECHA);
        QWidget* mecha_page = page(PAGE_MECHA);
        QVERIFY(find<QLabel>(mecha_page, QStringLiteral("mecha_empty_text"))->isVisibleTo(mecha_page));
        // With no mecha yet, Save Mecha stops with a "No Mecha" message.
        press(tab, QStringLiteral("btn_save_mecha"));
        QCOMPARE(script->last().title, QStringLiteral("No Mecha"));

        press(mecha_page, QStringLiteral("new_mecha_button"));
        QCOMPARE(state().mechas.size(), std::size_t{1});
        QVERIFY(state().unsaved());
        QVERIFY(!find<QLabel>(mecha_page, QStringLiteral("mecha_empty_text"))->isVisibleTo(mecha_page));
        QCOMPARE(text_of(mecha_page, QStringLiteral("mecha_tab_name_0")), QStringLiteral("New Mecha"));
        QCOMPARE(text_of(mecha_page, QStringLiteral("mecha_mp_label")), QStringLiteral("MP used: 0"));
        QCOMPARE(
            find<QLabel>(mecha_page, QStringLiteral("mecha_mp_label"))->palette().color(QPalette::WindowText),
            QColor(colours().GREEN));
        // A new mecha starts at 40 HP.
        QCOMPARE(text_of(mecha_page, QStringLiteral("mecha_hp_label")), QStringLiteral("HP: 40"));

        retype(find<QLineEdit>(mecha_page, QStringLiteral("mecha_name_entry")), QStringLiteral("Walker"));
        QCOMPARE(text_of(mecha_page, QStringLiteral("mecha_tab_name_0")), QStringLiteral("Walker"));

        // The attribute chooser lists the general attributes without the banned one,
        // the separator row, then the mecha-only attributes.
        auto* mecha_attrs = find<ed::LevelledList>(mecha_page, QStringLiteral("mecha_attributes_editor"));
        auto* chooser = find<QComboBox>(mecha_attrs, QStringLiteral("name_chooser"));
        QStringList listed;
        for (int i = 0; i < chooser->count(); ++i)
            listed << chooser->itemText(i);
        QCOMPARE(listed,
            (QStringList{QStringLiteral("Tough"), QStringLiteral("Flexible"),
                QStringLiteral("Unique Attribute"), QStringLiteral("── Mecha Only ──"),
                QStringLiteral("Armour Plating")}));
        // The separator row cannot be picked, neither with the keys nor by its text.
        auto* model = qobject_cast<QStandardItemModel*>(chooser->model());
        // Row 3 is the separator, and its item is disabled.
        QVERIFY(!model->item(3)->isEnabled());
        chooser->setFocus();
        QTest::keyClick(chooser, Qt::Key_Home);
        // Three Downs from Tough go through Flexible and Unique Attribute, then pass over the
        // disabled separator to Armour Plating.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(chooser, Qt::Key_Down);
        QCOMPARE(chooser->currentText(), QStringLiteral("Armour Plating"));

        add_entry(mecha_attrs, QStringLiteral("Armour Plating"));
        // Mecha rows are priced in MP instead of CP: 2 for Armour Plating at level 1.
        QCOMPARE(text_of(mecha_attrs, QStringLiteral("row_cost_0")), QStringLiteral("2 MP"));
        QCOMPARE(text_of(mecha_page, QStringLiteral("mecha_mp_label")), QStringLiteral("MP used: 2"));
        // Armour Plating at level 1 lifts HP from 40 to 60.
        QCOMPARE(text_of(mecha_page, QStringLiteral("mecha_hp_label")), QStringLiteral("HP: 60"));
        retype(find<QWidget>(mecha_attrs, QStringLiteral("row_level_0")), QStringLiteral("30"));
        // 2 × 30 = 60 MP, and the label turns red.
        QCOMPARE(text_of(mecha_page, QStringLiteral("mecha_mp_label")), QStringLiteral("MP used: 60"));
        QCOMPARE(
            find<QLabel>(mecha_page, QStringLiteral("mecha_mp_label"))->palette().color(QPalette::WindowText),
            QColor(colours().RED_C));
        auto* mecha_defects = find<ed::LevelledList>(mecha_page, QStringLiteral("mecha_defects_editor"));
        add_entry(mecha_defects, QStringLiteral("Rusty"));
        QCOMPARE(text_of(mecha_defects, QStringLiteral("row_cost_0")), QStringLiteral("1 MP refund"));
        // 60 − 1 = 59.
        QCOMPARE(text_of(mecha_page, QStringLiteral("mecha_mp_label")), QStringLiteral("MP used: 59"));
        // The character's attribute formula prices mecha rows as well.
        state().attr_formula.set("Steep");
        // Under Steep the row costs 120, so the total is 120 − 1 = 119.
        QCOMPARE(text_of(mecha_attrs, QStringLiteral("row_cost_0")), QStringLiteral("120 MP"));
        QCOMPARE(text_of(mecha_page, QStringLiteral("mecha_mp_label")), QStringLiteral("MP used: 119"));

        // Save Mecha saves the selected mecha.
        const QString path = sandbox->path(QStringLiteral("walker.json"));
        script->file_answers.push_back(path);
        press(tab, QStringLiteral("btn_save_mecha"));
        QCOMPARE(script->last().title, QStringLiteral("Saved"));
        // The proposed file name is the mecha's name, "Walker", with ".json" added.
        QCOMPARE(script->of_kind(Kind::SaveFile).last().options.proposed_name, QStringLiteral("Walker.json"));

        // Closing asks first; No keeps it.
        script->yes_no_answers.push_back(false);
        press(mecha_page, QStringLiteral("mecha_tab_close_0"));
        QCOMPARE(script->last().title, QStringLiteral("Delete Mecha"));
        QVERIFY(script->last().warning_icon);  // it cannot be undone
        QCOMPARE(script->last().text, QStringLiteral("Delete \"Walker\"?\nThis cannot be undone."));
        QCOMPARE(state().mechas.size(), std::size_t{1});
        script->yes_no_answers.push_back(true);
        press(mecha_page, QStringLiteral("mecha_tab_close_0"));
        QVERIFY(state().mechas.empty());
        QVERIFY(find<QLabel>(mecha_page, QStringLiteral("mecha_empty_text"))->isVisibleTo(mecha_page));
        // With no mecha left, no index is selected, which shows as −1.
        QCOMPARE(static_cast<pages::Page5Mecha*>(mecha_page)->active_mecha_index(), -1);
    }

    void closing_the_first_of_three_selects_the_next()
    {
        tab->show_page(PAGE_MECHA);
        QWidget* mecha_page = page(PAGE_MECHA);
        auto* mecha = static_cast<pages::Page5Mecha*>(mecha_page);
        for (const char* name : {"A", "B", "C"}) {
            press(mecha_page, QStringLiteral("new_mecha_button"));
            // Each new mecha becomes the selected one, so the name is typed into the editor at the
            // active index.
            QWidget* shown = mecha->editors()[static_cast<std::size_t>(mecha->active_mecha_index())];
            retype(find<QLineEdit>(shown, QStringLiteral("mecha_name_entry")), QLatin1String(name));
        }
        // Each new mecha is selected; only its editor is shown.
        QCOMPARE(mecha->active_mecha_index(), 2);
        script->yes_no_answers.push_back(true);
        // Closing A, at index 0, moves B and C down. Index 0, now B, is selected.
        press(mecha_page, QStringLiteral("mecha_tab_close_0"));
        QCOMPARE(mecha->active_mecha_index(), 0);
        QCOMPARE(state().mechas[0]->name.get(), std::string("B"));
        // Only the selected mecha's editor may be visible.
        int shown = 0;
        for (editors::MechaEditor* editor : mecha->editors())
            shown += editor->isVisibleTo(mecha_page) ? 1 : 0;
        QCOMPARE(shown, 1);
        QVERIFY(mecha->editors()[0]->isVisibleTo(mecha_page));
        QCOMPARE(text_of(mecha_page, QStringLiteral("mecha_tab_name_0")), QStringLiteral("B"));
    }

    // The mecha's attribute history is recorded on the tab's undo stack. Closing the mecha must
    // remove those steps, so nothing is left to undo.
    void an_attribute_of_a_closed_mecha_is_dropped_from_undo()
    {
        tab->show_page(PAGE_MECHA);
        QWidget* mecha_page = page(PAGE_MECHA);
        press(mecha_page, QStringLiteral("new_mecha_button"));
        auto* mecha_attrs = find<ed::LevelledList>(mecha_page, QStringLiteral("mecha_attributes_editor"));
        add_entry(mecha_attrs, QStringLiteral("Armour Plating"));
        press(mecha_attrs, QStringLiteral("row_delete_0"));
        // One step is on the stack before the close.
        QCOMPARE(tab->history().undo_count(), 1);
        script->yes_no_answers.push_back(true);
        press(mecha_page, QStringLiteral("mecha_tab_close_0"));
        // Snapshots taken after the close, for checking that the following Ctrl+Z changes nothing.
        const nlohmann::ordered_json before = *state().to_dict();
        const QString label = tab->tab_label();
        const QString status_before = status();

        // With the stack empty, Ctrl+Z does nothing: the data, the tab label and the status stay
        // the same.
        press_undo();
        QCOMPARE(tab->history().undo_count(), 0);
        QVERIFY(*state().to_dict() == before);
        QCOMPARE(tab->tab_label(), label);
        QCOMPARE(status(), status_before);
        QVERIFY(find<QLabel>(mecha_page, QStringLiteral("mecha_empty_text"))->isVisibleTo(mecha_page));
    }

    // Deleting the only row brings HP back to 40. Undo brings the row back into the same editor,
    // and HP to 60.
    void a_mecha_entry_deleted_then_undone_comes_back()
    {
        tab->show_page(PAGE_MECHA);
        QWidget* mecha_page = page(PAGE_MECHA);
        press(mecha_page, QStringLiteral("new_mecha_button"));
        auto* editor = static_cast<pages::Page5Mecha*>(mecha_page)->editors()[0];
        add_entry(editor->attributes_editor(), QStringLiteral("Armour Plating"));
        press(editor->attributes_editor(), QStringLiteral("row_delete_0"));
        QCOMPARE(text_of(mecha_page, QStringLiteral("mecha_hp_label")), QStringLiteral("HP: 40"));
        press_undo();
        QCOMPARE(state().mechas[0]->attributes->size(), std::size_t{1});
        QCOMPARE(text_of(editor->attributes_editor(), QStringLiteral("row_name_0")),
            QStringLiteral("Armour Plating"));
        QCOMPARE(text_of(mecha_page, QStringLiteral("mecha_hp_label")), QStringLiteral("HP: 60"));
    }

    // A loaded mecha is added after the existing one, at index 1, and the selection goes to index
    // 0.
    void loading_a_mecha_adds_it_and_selects_the_first()
    {
        tab->show_page(PAGE_MECHA);
        QWidget* mecha_page = page(PAGE_MECHA);
        press(mecha_page, QStringLiteral("new_mecha_button"));
        const QString path = sandbox->path(QStringLiteral("m.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            R"({"name": "Imported", "cp_total": "50", "attributes": [{"name": "Armour Plating", "base_cost": 2, "level": "2"}]})");
        file.close();
        // Answers the open-file prompt that Load Mecha raises.
        script->file_answers.push_back(path);
        press(tab, QStringLiteral("btn_load_mecha"));
        QCOMPARE(state().mechas.size(), std::size_t{2});
        QCOMPARE(text_of(mecha_page, QStringLiteral("mecha_tab_name_1")), QStringLiteral("Imported"));
        QCOMPARE(static_cast<pages::Page5Mecha*>(mecha_page)->active_mecha_index(), 0);
    }

    // Loading the same two-mecha file twice must give exactly two editors, the first one selected
    // and showing the loaded data. Extra editors would mean the old ones were kept.
    void loading_again_replaces_the_mecha_editors()
    {
        const QByteArray file = R"({"mechas": [{"name": "One", "details": "first", "attributes": [
            {"name": "Armour Plating", "base_cost": 2, "level": "1"}]}, {"name": "Two"}]})";
        load_character(file);
        tab->show_page(PAGE_MECHA);
        // The editors of the mecha loaded first go with their mecha.
        load_character(file);
        auto* mecha = static_cast<pages::Page5Mecha*>(page(PAGE_MECHA));
        QCOMPARE(mecha->editors().size(), std::size_t{2});
        QCOMPARE(mecha->active_mecha_index(), 0);
        QCOMPARE(text_of(page(PAGE_MECHA), QStringLiteral("mecha_tab_name_1")), QStringLiteral("Two"));
        // One Armour Plating level on the 40 HP base gives 60.
        QCOMPARE(text_of(mecha->editors()[0], QStringLiteral("mecha_hp_label")), QStringLiteral("HP: 60"));
        QCOMPARE(
            find<QPlainTextEdit>(mecha->editors()[0], QStringLiteral("mecha_details_box"))->toPlainText(),
            QStringLiteral("first"));
    }

    // 3 + 2 for Tough + 4 for a new weapon = 9 CP. Under the French rules, Tough at level 3 adds 4
    // more, giving 13. Gear then cuts the weapon's 4, giving 9.
    void after_a_language_switch_the_lists_show_and_price_in_the_new_language()
    {
        tab->show_page(PAGE_ATTRS);
        add_entry(attributes(), QStringLiteral("Tough"));
        press(weapons(), QStringLiteral("weapon_add_button"));
        QCOMPARE(status(), QStringLiteral("CP: 9/20 (OK)"));
        // Switching language builds the tab again, so `tab` is read again before anything else is
        // touched.
        QVERIFY(app->switch_language("fra"));
        tab = app->active_tab();
        QCOMPARE(tab->current_page(), static_cast<int>(PAGE_ATTRS));
        QVERIFY(state().unsaved());
        // The row shows the French name of the same entry. The weapon keeps the name it was given.
        QCOMPARE(text_of(attributes(), QStringLiteral("row_name_0")), QStringLiteral("Robuste"));
        QCOMPARE(
            find<QLineEdit>(weapons(), QStringLiteral("weapon_name_0"))->text(), QStringLiteral("Weapon 1"));
        // Every change still reaches the character's totals.
        retype(find<IntSpinBox>(attributes(), QStringLiteral("row_level_0")), QStringLiteral("3"));
        QCOMPARE(status(), QStringLiteral("PP : 13/20 (BON)"));
        press(weapons(), QStringLiteral("weapon_gear_0"));
        QCOMPARE(status(), QStringLiteral("PP : 9/20 (BON)"));
    }

    // Undo and the move buttons show the page that holds the entry they touched.
    void a_paged_list_shows_the_row_undo_and_moves_touched_data()
    {
        // One row for each paged editor, with the prefix of its row widget names.
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("attributes") << "attributes_editor"
                                    << "row_";
        QTest::newRow("weapons") << "weapons_editor"
                                 << "weapon_";
    }

    // 501 entries give a second page holding only entry 500, which is row 0 there.
    void a_paged_list_shows_the_row_undo_and_moves_touched()
    {
        QFETCH(QString, editor);
        QFETCH(QString, prefix);
        QStringList attribute_list;
        QStringList weapon_list;
        // 501 entries each of attributes and weapons, one more than fits on a page.
        for (int i = 0; i < 501; ++i) {
            attribute_list
                << QStringLiteral(R"({"name": "Tough", "base_cost": 1, "level": "1", "desc": "%1"})").arg(i);
            weapon_list << QStringLiteral(R"({"name": "W%1", "level": "1"})").arg(i);
        }
        load_character(QStringLiteral(R"({"name": "Many", "attributes": [%1], "weapons": [%2]})")
                           .arg(attribute_list.join(QLatin1Char(',')), weapon_list.join(QLatin1Char(',')))
                           .toUtf8());
        tab->show_page(PAGE_ATTRS);
        QWidget* list = find<QWidget>(page(PAGE_ATTRS), editor);
        // Both editor types are read the same way. Anything that is not a LevelledList is taken to
        // be a WeaponList.
        const auto first_shown = [&] {
            if (auto* levelled = qobject_cast<ed::LevelledList*>(list))
                return levelled->first_shown();
            return static_cast<ed::WeaponList*>(list)->first_shown();
        };
        // Returns the entry's address only, so the checks compare identity.
        const auto entry_at = [&](std::size_t i) -> const void* {
            if (editor == QLatin1String("weapons_editor"))
                return state().weapons->at(i).get();
            return state().attributes->at(i).get();
        };

        // The only row of page 2 deleted from page 2; undo from page 1 brings it back
        // into sight.
        press(list, QStringLiteral("rows_next"));
        QCOMPARE(first_shown(), std::size_t{500});
        const void* last = entry_at(500);
        // Deleting the only row on page 2 empties that page, so the list falls back to page 1.
        press(list, prefix + QStringLiteral("delete_0"));
        QCOMPARE(first_shown(), std::size_t{0});
        press_undo();
        // Undo from page 1 puts the same entry back at index 500 and turns to page 2.
        QCOMPARE(entry_at(500), last);
        QCOMPARE(first_shown(), std::size_t{500});
        QApplication::processEvents();
        QVERIFY(find<QWidget>(list, prefix + QStringLiteral("up_0"))->isVisible());

        // ▲ on the first row of page 2 moves the entry to the end of page 1, which is
        // then shown; ▼ on the last row of page 1 moves it back and shows page 2.
        press(list, QStringLiteral("rows_next"));
        // ▲ on row 0 of page 2 swaps entries 500 and 499, and page 1, where the entry now is, is
        // shown.
        press(list, prefix + QStringLiteral("up_0"));
        QCOMPARE(entry_at(499), last);
        QCOMPARE(first_shown(), std::size_t{0});
        // Row 499 of page 1 is the entry just moved. ▼ swaps it back to 500 and turns to page 2.
        press(list, prefix + QStringLiteral("down_499"));
        QCOMPARE(entry_at(500), last);
        QCOMPARE(first_shown(), std::size_t{500});
    }

    void a_long_list_shows_one_page_of_rows_at_a_time()
    {
        // 1,100 attributes and 501 weapons: three pages of attributes, two of weapons.
        const QString attribute = QString::fromStdString(rules().ATTRIBUTES.front().key);
        QStringList attribute_list, weapon_list;
        // The levels go 1 to 7 in turn, so entry 0 has level 1, the value checked after editing
        // entry 500.
        for (int i = 0; i < 1100; ++i)
            attribute_list << QStringLiteral(R"({"name": "%1", "base_cost": 1, "level": "%2"})")
                                  .arg(attribute)
                                  .arg(1 + i % 7);
        for (int i = 0; i < 501; ++i)
            weapon_list << QStringLiteral(R"({"name": "W%1", "level": "1"})").arg(i);
        load_character(QStringLiteral(R"({"name": "Many", "attributes": [%1], "weapons": [%2]})")
                           .arg(attribute_list.join(QLatin1Char(',')), weapon_list.join(QLatin1Char(',')))
                           .toUtf8());
        tab->show_page(PAGE_ATTRS);
        ed::LevelledList* list = attributes();
        // A page shows ROWS_PER_PAGE rows, and the pool never holds more than that.
        QCOMPARE(list->shown_rows(), ed::ROWS_PER_PAGE);
        QCOMPARE(list->pool_size(), ed::ROWS_PER_PAGE);
        QCOMPARE(text_of(list, QStringLiteral("rows_range")), QStringLiteral("1–500 / 1100"));
        // On the first page, there is no page to go back to.
        QVERIFY(!find<QAbstractButton>(list, QStringLiteral("rows_back"))->isEnabled());

        // The second page, read from its top: row 0 stands for entry 500, its level
        // field edits that entry.
        auto* rows = find<ScrollRegion>(list, QStringLiteral("rows_region"))->canvas()->verticalScrollBar();
        // Scrolled to the bottom, so the check after "next" shows that turning the page goes back
        // to the top.
        rows->setValue(rows->maximum());
        QVERIFY(rows->value() > 0);
        press(list, QStringLiteral("rows_next"));
        QCOMPARE(rows->value(), 0);
        QCOMPARE(list->first_shown(), std::size_t{500});
        QCOMPARE(text_of(list, QStringLiteral("rows_range")), QStringLiteral("501–1000 / 1100"));
        retype(find<IntSpinBox>(list, QStringLiteral("row_level_0")), QStringLiteral("9"));
        // Row 0 of the second page edits entry 500. Entry 0 keeps its level.
        QCOMPARE(state().attributes->at(500)->level.get(), std::string("9"));
        QCOMPARE(state().attributes->at(0)->level.get(), std::string("1"));

        // The last page shows the last 100; deleting its first row deletes entry 1000,
        // and undo puts it back.
        press(list, QStringLiteral("rows_next"));
        // 1100 − 1000 = 100 rows on the last page.
        QCOMPARE(list->shown_rows(), std::size_t{100});
        QVERIFY(!find<QAbstractButton>(list, QStringLiteral("rows_next"))->isEnabled());
        const LevelledEntry* thousandth = state().attributes->at(1000).get();
        press(list, QStringLiteral("row_delete_0"));
        QCOMPARE(state().attributes->size(), std::size_t{1099});
        // After the deletion, index 1000 holds what was entry 1001.
        QVERIFY(state().attributes->at(1000).get() != thousandth);
        press_undo();
        QCOMPARE(state().attributes->at(1000).get(), thousandth);

        // Adding from the form shows the page that holds the new row.
        press(list, QStringLiteral("rows_back"));
        press(list, QStringLiteral("rows_back"));
        QCOMPARE(list->first_shown(), std::size_t{0});
        // Adding from page 1 puts the entry at index 1100, on the third page, which is then shown.
        press(list, QStringLiteral("add_button"));
        QCOMPARE(list->first_shown(), std::size_t{1000});
        // 1101 entries now, so the last page runs from 1001 to 1101.
        QCOMPARE(text_of(list, QStringLiteral("rows_range")), QStringLiteral("1001–1101 / 1101"));

        // Weapons page the same way: row 0 of the second page is weapon 500.
        ed::WeaponList* weapon_editor = weapons();
        QCOMPARE(text_of(weapon_editor, QStringLiteral("rows_range")), QStringLiteral("1–500 / 501"));
        press(weapon_editor, QStringLiteral("rows_next"));
        QCOMPARE(
            find<QLineEdit>(weapon_editor, QStringLiteral("weapon_name_0"))->text(), QStringLiteral("W500"));
        press(weapon_editor, QStringLiteral("weapon_delete_0"));
        // 500 weapons fit on one page, so page 2 goes away.
        QCOMPARE(state().weapons->size(), std::size_t{500});
        // The page emptied: the list shows the last page there is, and no pager.
        QCOMPARE(weapon_editor->first_shown(), std::size_t{0});
        QVERIFY(!find<QWidget>(weapon_editor, QStringLiteral("row_pager"))->isVisible());
    }

    // 501 mechas share one page strip. Only the selected mecha's editor is made at load; the rest
    // stay empty until their tab is picked.
    void many_mecha_make_their_editors_only_when_opened()
    {
        QStringList mecha_list;
        for (int i = 0; i < 501; ++i)
            mecha_list << QStringLiteral(R"({"name": "M%1"})").arg(i);
        load_character(QStringLiteral(R"({"name": "Fleet", "mechas": [%1]})")
                           .arg(mecha_list.join(QLatin1Char(',')))
                           .toUtf8());
        tab->show_page(PAGE_MECHA);
        auto* mecha = static_cast<pages::Page5Mecha*>(page(PAGE_MECHA));
        QCOMPARE(mecha->editors().size(), std::size_t{501});
        // Counts the editors that have been made, since an empty slot holds null.
        const auto made = [mecha] {
            return std::count_if(mecha->editors().begin(), mecha->editors().end(),
                [](auto* editor) { return editor != nullptr; });
        };
        QCOMPARE(made(), 1);  // the selected first mecha
        QCOMPARE(text_of(mecha, QStringLiteral("rows_range")), QStringLiteral("1–500 / 501"));
        press(mecha, QStringLiteral("rows_next"));
        QCOMPARE(text_of(mecha, QStringLiteral("mecha_tab_name_0")), QStringLiteral("M500"));
        // Selecting mecha 500 makes its editor and shows its name. Selecting alone must not mark
        // the character changed.
        press(mecha, QStringLiteral("mecha_tab_name_0"));
        QCOMPARE(mecha->active_mecha_index(), 500);
        QCOMPARE(made(), 2);
        QCOMPARE(find<QLineEdit>(mecha->editors()[500], QStringLiteral("mecha_name_entry"))->text(),
            QStringLiteral("M500"));
        QVERIFY(!state().unsaved());
    }

    // Fourteen long names in a window at its minimum size are wider than the strip. The tabs keep
    // their natural width, and the strip scrolls horizontally.
    void many_mecha_tabs_keep_their_width_and_the_strip_scrolls()
    {
        QStringList mecha_list;
        for (int i = 0; i < 14; ++i)
            mecha_list << QStringLiteral(R"({"name": "Mecha Unit %1"})").arg(i);
        load_character(QStringLiteral(R"({"name": "Fleet", "mechas": [%1]})")
                           .arg(mecha_list.join(QLatin1Char(',')))
                           .toUtf8());
        // The smallest window is used, so the tabs cannot all fit.
        app->resize(app->minimumSize());
        tab->show_page(PAGE_MECHA);
        auto* mecha = static_cast<pages::Page5Mecha*>(page(PAGE_MECHA));
        auto* view = find<QScrollArea>(mecha, QStringLiteral("mecha_strip_view"));
        QApplication::processEvents();
        // Every tab at its natural width: the names are not cut.
        for (int i = 0; i < 14; ++i) {
            auto* frame = find<QWidget>(mecha, QStringLiteral("mecha_tab_%1").arg(i));
            // Each tab keeps its size-hint width, so no name is cut short.
            QCOMPARE(frame->width(), frame->sizeHint().width());
        }
        QVERIFY(view->horizontalScrollBar()->maximum() > 0);
        QCOMPARE(view->horizontalScrollBar()->value(), 0);
        // Selecting the last tab brings it into view.
        press(mecha, QStringLiteral("mecha_tab_name_13"));
        QCOMPARE(mecha->active_mecha_index(), 13);
        // Waits, since bringing the selected tab into view may happen after the click returns.
        QTRY_VERIFY(view->horizontalScrollBar()->value() > 0);
        auto* last = find<QWidget>(mecha, QStringLiteral("mecha_tab_13"));
        // The tab's rectangle in viewport coordinates must lie inside the viewport.
        const QRect shown(last->mapTo(view->viewport(), QPoint(0, 0)), last->size());
        QVERIFY(view->viewport()->rect().contains(shown));
        // The wheel scrolls the strip back.
        QWheelEvent wheel(QPointF(10, 10), view->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
            QPoint(0, 120 * 40), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &wheel);
        QCOMPARE(view->horizontalScrollBar()->value(), 0);
    }

    // Loads the large fixture under the full English rules in a tab built after they were applied.
    // It checks that every page builds with the expected counts, and that visiting each page
    // leaves the character unchanged.
    void the_large_character_opens_on_every_page()
    {
        QFile file(editors_fixture("model/large_character.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Priced under the rules it was made from, in a tab built under them.
        const Status applied = apply_rules_file(
            std::filesystem::path(ZARN_SOURCE_DIR) / "language_files" / "zarn2nd_config_eng.toml", "eng");
        QVERIFY(applied.ok());
        app->_new_tab();
        tab = app->active_tab();
        load_character(file.readAll());
        QCOMPARE(state().attributes->size(), std::size_t{300});
        auto* page2 = static_cast<pages::Page2*>(page(PAGE_ATTRS));
        // 300 attributes fit within one page, so all of them are shown as rows.
        QCOMPARE(page2->attributes_editor()->shown_rows(), std::size_t{300});
        QCOMPARE(page2->weapon_list()->pool_size(), std::size_t{100});
        QCOMPARE(find<ed::LevelledList>(page(PAGE_DEFECTS), QStringLiteral("defects_editor"))->shown_rows(),
            std::size_t{60});
        QCOMPARE(text_of(page(PAGE_ATTRS), QStringLiteral("row_name_299")).isEmpty(), false);
        const auto skill_rows =
            page(PAGE_SKILLS)->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^skill_.*_name$")));
        // One skill row for each skill in the rules.
        QCOMPARE(skill_rows.size(), static_cast<qsizetype>(rules().SKILLS.size()));
        auto* mecha = static_cast<pages::Page5Mecha*>(page(PAGE_MECHA));
        QCOMPARE(mecha->editors().size(), std::size_t{10});
        QCOMPARE(mecha->active_mecha_index(), 0);
        QCOMPARE(text_of(page(PAGE_MECHA), QStringLiteral("mecha_tab_name_9")), QStringLiteral("Mecha 10"));
        // Visiting every page must not mark the freshly loaded character as changed.
        for (int p : {PAGE_ATTRS, PAGE_DEFECTS, PAGE_SKILLS, PAGE_MECHA})
            tab->show_page(p);
        QVERIFY(!state().unsaved());
    }
};

// Provides main, which creates the QApplication and runs the slots, with init and cleanup around
// each one.
QTEST_MAIN(ItemEditorsTest)
#include "item_editors_test.moc"
