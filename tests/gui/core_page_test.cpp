// The Core page driven like a player: stats re-price their costs, the total and the
// derived values; the formula choices; the notes fields; a language switch.

#include "ShellTestSupport.h"

#include "ui/FieldWrap.h"
#include "ui/NotesField.h"
#include "pages/Page1.h"
#include "ui/IntSpinBox.h"

#include <nlohmann/json.hpp>

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QRadioButton>

using namespace zarn;
using namespace zarn::shell_test;

// Same per-test setup and teardown as the character tab tests. Widgets are found by object name
// and values are read back as label texts. A new character shows HP 10, EP 10, ACV 1, DCV -1 and
// SV 2.
class CorePageTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Sandbox> sandbox;
    QPointer<ZARNApp> app;
    CharacterTab* tab = nullptr;
    ScriptedDialogs* script = nullptr;

    // The text of the named widget on the tab, e.g. "1" for stat_cost_Body.
    QString shown(const QString& name) { return text_of(tab, name); }
    // Keyboard focus moves only inside the active window.
    void activate()
    {
        QApplication::setActiveWindow(app);
        QVERIFY(QTest::qWaitForWindowActive(app));
    }
    // Finds a stat or modifier input by its object name.
    IntSpinBox* spin(const QString& name) { return find<IntSpinBox>(tab, name); }

private slots:
    // The language and the dialog script are set before the app is created, so everything it shows
    // and asks in the test goes through them.
    void init()
    {
        sandbox = std::make_unique<Sandbox>();
        QVERIFY(use_language("eng"));
        script = script_dialogs();
        app = new ZARNApp;
        app->show();
        tab = app->active_tab();
    }

    // Tabs are marked clean before the app is deleted. The dialog script is then removed, and the
    // sandbox folder is dropped last.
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

    // Every stat starts at 1 and costs 1 under Default, so the total is 3, and both formula groups
    // start on Default.
    void a_new_character_shows_default_costs_and_derived_values()
    {
        for (const char* stat : {"Body", "Mind", "Soul"})
            QCOMPARE(shown(QStringLiteral("stat_cost_") + QLatin1String(stat)), QStringLiteral("1"));
        QCOMPARE(shown(QStringLiteral("stat_total")), QStringLiteral("3"));
        QCOMPARE(shown(QStringLiteral("derived_HP")), QStringLiteral("10"));
        QCOMPARE(shown(QStringLiteral("derived_EP")), QStringLiteral("10"));
        QCOMPARE(shown(QStringLiteral("derived_ACV")), QStringLiteral("1"));
        QCOMPARE(shown(QStringLiteral("derived_DCV")), QStringLiteral("-1"));
        QCOMPARE(shown(QStringLiteral("derived_SV")), QStringLiteral("2"));
        QVERIFY(find<QRadioButton>(tab, QStringLiteral("stat_formula_Default"))->isChecked());
        QVERIFY(find<QRadioButton>(tab, QStringLiteral("attr_formula_Default"))->isChecked());
    }

    // Each row types into one spin box and reads back the cost, the total, HP and ACV. The rows
    // fit HP = 5 × (Body + Soul), e.g. Body 4 gives 25, and ACV = sum of stats / 3 rounded down,
    // e.g. 16 / 3 gives 5.
    void typing_a_stat_reprices_it_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cost_label");
        QTest::addColumn<QString>("cost");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("hp");
        QTest::addColumn<QString>("acv");
        QTest::addColumn<bool>("red");
        QTest::newRow("body 4") << "stat_spin_Body"
                                << "4"
                                << "stat_cost_Body"
                                << "4"
                                << "6"
                                << "25"
                                << "2" << false;
        // 14 is typed, beyond what the arrows reach, and is priced as typed: 14 + 1 + 1 = 16, ACV
        // 5.
        QTest::newRow("mind 14, above the arrows' range") << "stat_spin_Mind"
                                                          << "14"
                                                          << "stat_cost_Mind"
                                                          << "14"
                                                          << "16"
                                                          << "10"
                                                          << "5" << false;
        // An empty field counts as Body 0: total 2, HP 5 and ACV 0, and the box is marked invalid.
        QTest::newRow("cleared body counts 0") << "stat_spin_Body"
                                               << ""
                                               << "stat_cost_Body"
                                               << "0"
                                               << "2"
                                               << "5"
                                               << "0" << true;
        // Text that is no integer is treated like an empty field and is marked invalid the same
        // way.
        QTest::newRow("no integer counts 0") << "stat_spin_Soul"
                                             << "abc"
                                             << "stat_cost_Soul"
                                             << "0"
                                             << "2"
                                             << "5"
                                             << "0" << true;
    }

    void typing_a_stat_reprices_it()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, cost_label);
        QFETCH(QString, cost);
        QFETCH(QString, total);
        QFETCH(QString, hp);
        QFETCH(QString, acv);
        QFETCH(bool, red);
        IntSpinBox* box = spin(field);
        retype(box, typed);
        QCOMPARE(shown(cost_label), cost);
        QCOMPARE(shown(QStringLiteral("stat_total")), total);
        QCOMPARE(shown(QStringLiteral("derived_HP")), hp);
        QCOMPARE(shown(QStringLiteral("derived_ACV")), acv);
        QCOMPARE(box->marked_invalid(), red);
        QVERIFY(tab->unsaved());
    }

    // Each modifier adds to one derived value: HP 10 + 5 = 15 and EP 10 − 3 = 7. A +2 on ACV moves
    // DCV from -1 to 1, and +4 on DCV gives 3.
    void modifiers_move_the_derived_values_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        QTest::newRow("health") << "mod_spin_hp_mod"
                                << "5"
                                << "derived_HP"
                                << "15";
        QTest::newRow("energy") << "mod_spin_ep_mod"
                                << "-3"
                                << "derived_EP"
                                << "7";
        QTest::newRow("acv raises dcv too") << "mod_spin_acv_mod"
                                            << "2"
                                            << "derived_DCV"
                                            << "1";
        QTest::newRow("dcv") << "mod_spin_dcv_mod"
                             << "4"
                             << "derived_DCV"
                             << "3";
        QTest::newRow("shock") << "mod_spin_sv_mod"
                               << "1"
                               << "derived_SV"
                               << "3";
    }

    void modifiers_move_the_derived_values()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, label);
        QFETCH(QString, value);
        retype(spin(field), typed);
        QCOMPARE(shown(label), value);
    }

    // With Body 3, Double prices Body at 6 and Mind and Soul at 2 each, 10 in all; Halves gives
    // 1.5, 0.5 and 0.5, 2.5 in all.
    void choosing_a_stat_formula_reprices_every_stat()
    {
        tab->state.body.set("3");
        click(tab, QStringLiteral("stat_formula_Double"));
        QCOMPARE(tab->state.stat_formula.get(), std::string("Double"));
        QCOMPARE(shown(QStringLiteral("stat_cost_Body")), QStringLiteral("6"));
        QCOMPARE(shown(QStringLiteral("stat_cost_Mind")), QStringLiteral("2"));
        QCOMPARE(shown(QStringLiteral("stat_total")), QStringLiteral("10"));
        QVERIFY(!find<QRadioButton>(tab, QStringLiteral("stat_formula_Default"))->isChecked());

        click(tab, QStringLiteral("stat_formula_Halves"));
        QCOMPARE(shown(QStringLiteral("stat_cost_Body")), QStringLiteral("1.5"));
        QCOMPARE(shown(QStringLiteral("stat_cost_Mind")), QStringLiteral("0.5"));
        QCOMPARE(shown(QStringLiteral("stat_total")), QStringLiteral("2.5"));
        // Choosing the choice already made keeps it selected.
        click(tab, QStringLiteral("stat_formula_Halves"));
        QVERIFY(find<QRadioButton>(tab, QStringLiteral("stat_formula_Halves"))->isChecked());
        QCOMPARE(tab->state.stat_formula.get(), std::string("Halves"));

        // A key the rules do not know: priced with "Default", no choice shown selected.
        tab->state.stat_formula.set("Gone");
        // Body 3 at Default costs 3, so the unknown key is priced as Default.
        QCOMPARE(shown(QStringLiteral("stat_cost_Body")), QStringLiteral("3"));
        for (const char* key : {"Default", "Double", "Halves"})
            QVERIFY(
                !find<QRadioButton>(tab, QStringLiteral("stat_formula_") + QLatin1String(key))->isChecked());
    }

    // To accessibility tools and the keyboard the formula choices are radio choices:
    // one Tab stop per group, and the arrow keys choose.
    void formula_choices_are_one_group_of_radio_choices()
    {
        // Each radio must report the RadioButton role and carry its visible text as its accessible
        // name.
        for (QRadioButton* radio : tab->findChildren<QRadioButton*>()) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(radio);
            QVERIFY(iface);
            QCOMPARE(iface->role(), QAccessible::RadioButton);
            QCOMPARE(iface->text(QAccessible::Name), radio->text());
        }
        activate();
        auto* cp_total = find<QLineEdit>(tab, QStringLiteral("cp_total_entry"));
        cp_total->setFocus();
        QTest::keyClick(cp_total, Qt::Key_Tab);
        // The Tab from the CP total field lands on the group's checked button.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("stat_formula_Default"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(tab->state.stat_formula.get(), std::string("Double"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("stat_formula_Double"));
        QVERIFY(!find<QRadioButton>(tab, QStringLiteral("stat_formula_Default"))->isChecked());
        // Tab leaves the group for the attribute formulas.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("attr_formula_Default"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("stat_formula_Double"));
    }

    // Fragile prices a stat of 1 at -6.0 but fails on 3. The cost label then shows ERR with a
    // tooltip, and the total and the status line show ERR as well, while Mind keeps its price.
    void a_failing_stat_formula_shows_the_error_mark()
    {
        click(tab, QStringLiteral("stat_formula_Fragile"));
        QCOMPARE(shown(QStringLiteral("stat_cost_Body")), QStringLiteral("-6.0"));
        tab->state.body.set("3");
        QCOMPARE(shown(QStringLiteral("stat_cost_Body")), QStringLiteral("ERR"));
        QVERIFY(!find<QLabel>(tab, QStringLiteral("stat_cost_Body"))->toolTip().isEmpty());
        QCOMPARE(shown(QStringLiteral("stat_cost_Mind")), QStringLiteral("-6.0"));
        QCOMPARE(shown(QStringLiteral("stat_total")), QStringLiteral("ERR"));
        QVERIFY2(text_of(tab, QStringLiteral("status_line")).startsWith(QStringLiteral("CP: ERR/20 (")),
            qPrintable(text_of(tab, QStringLiteral("status_line"))));

        // Away from the failing value everything is priced again.
        tab->state.body.set("4");
        // Body 4 under Fragile costs 12.0 against -6.0 for each of Mind and Soul, so the total is
        // 0.0 and within 20.
        QCOMPARE(shown(QStringLiteral("stat_total")), QStringLiteral("0.0"));
        QCOMPARE(text_of(tab, QStringLiteral("status_line")), QStringLiteral("CP: 0.0/20 (OK)"));
    }

    // Tough at level 2 with base cost 2 adds 4 under Default (3 + 4 = 7) and 8 under Steep (3 + 8
    // = 11).
    void choosing_an_attribute_formula_reprices_the_status_line()
    {
        auto entry = std::make_shared<LevelledEntry>("Tough", Number::integer(2));
        entry->level.set("2");
        tab->state.attributes->push_back(entry);
        QCOMPARE(text_of(tab, QStringLiteral("status_line")), QStringLiteral("CP: 7/20 (OK)"));
        click(tab, QStringLiteral("attr_formula_Steep"));
        QCOMPARE(tab->state.attr_formula.get(), std::string("Steep"));
        QCOMPARE(text_of(tab, QStringLiteral("status_line")), QStringLiteral("CP: 11/20 (OK)"));
    }

    // A formula choice made any way but a click (the accessibility Toggle action that
    // screen readers and voice control use, or a program's setChecked) reaches the
    // character as a click does.
    void a_formula_choice_reaches_the_character_however_made_data()
    {
        QTest::addColumn<bool>("accessible");
        QTest::newRow("setChecked") << false;
        QTest::newRow("accessibility toggle") << true;
    }

    // The character is marked clean first, so the mark afterwards comes from the two choices
    // alone. Both state cells and the to_dict record must hold them.
    void a_formula_choice_reaches_the_character_however_made()
    {
        QFETCH(bool, accessible);
        auto entry = std::make_shared<LevelledEntry>("Tough", Number::integer(2));
        entry->level.set("2");
        tab->state.attributes->push_back(entry);
        tab->state.mark_clean();
        const QString status_before = text_of(tab, QStringLiteral("status_line"));
        auto* steep = find<QRadioButton>(tab, QStringLiteral("attr_formula_Steep"));
        auto* doubled = find<QRadioButton>(tab, QStringLiteral("stat_formula_Double"));
        QVERIFY(steep && doubled);
        // Steep and Double belong to different groups, so checking one leaves the other checked as
        // well.
        for (QRadioButton* radio : {steep, doubled}) {
            if (accessible) {
                QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(radio);
                QVERIFY(iface && iface->actionInterface());
                QVERIFY(iface->actionInterface()->actionNames().contains(
                    QAccessibleActionInterface::toggleAction()));
                iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
            } else {
                radio->setChecked(true);
            }
            QVERIFY(radio->isChecked());
        }
        // Both choices must have reached the state, whether they were made by setChecked or by the
        // accessibility toggle.
        QCOMPARE(tab->state.attr_formula.get(), std::string("Steep"));
        QCOMPARE(tab->state.stat_formula.get(), std::string("Double"));
        QVERIFY(text_of(tab, QStringLiteral("status_line")) != status_before);
        QVERIFY(tab->state.unsaved());
        const nlohmann::ordered_json record = *tab->state.to_dict();
        QCOMPARE(QString::fromStdString(record["attr_formula"].get<std::string>()), QStringLiteral("Steep"));
        QCOMPARE(QString::fromStdString(record["stat_formula"].get<std::string>()), QStringLiteral("Double"));
    }

    void notes_reach_their_cell_at_each_key_release()
    {
        // Typing goes into char_details with no focus change needed.
        auto* field = find<NotesField>(tab, QStringLiteral("notes_char_details"));
        field->setFocus();
        QTest::keyClicks(field, "Hi");
        QCOMPARE(tab->state.char_details.get(), std::string("Hi"));
        QVERIFY(tab->unsaved());

        // Back to the text of the last save: the mark stays.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(tab->state.char_details.get(), std::string());
        QVERIFY(tab->unsaved());

        // Key releases and focus changes that change nothing do not mark a clean character.
        tab->state.mark_clean();
        // Left changes no text, and focusing the name field leaves the note; neither may mark the
        // clean character.
        QTest::keyClick(field, Qt::Key_Left);
        find<QLineEdit>(tab, QStringLiteral("name_entry"))->setFocus();
        QVERIFY(!tab->unsaved());
    }

    void passing_through_a_note_keeps_its_text_data()
    {
        QTest::addColumn<QString>("text");
        // Texts whose characters or whose ending must come back from the field byte for byte.
        QTest::newRow("no-break space") << QStringLiteral("10\u00a0kg of rope");
        QTest::newRow("line separator") << QStringLiteral("first\u2028second\nthird");
        QTest::newRow("trailing newline") << QStringLiteral("last line\n");
    }

    // The text enters through the state, and the character is marked clean. Focusing the field,
    // moving to the end and leaving it must write back nothing different.
    void passing_through_a_note_keeps_its_text()
    {
        QFETCH(QString, text);
        tab->state.equip_notes.set(text.toStdString());
        tab->state.mark_clean();
        auto* field = find<NotesField>(tab, QStringLiteral("notes_equip_notes"));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_End);
        find<QLineEdit>(tab, QStringLiteral("name_entry"))->setFocus();
        QCOMPARE(QString::fromStdString(tab->state.equip_notes.get()), text);
        QVERIFY(!tab->unsaved());
    }

    // Edits that come without a key release: the context menu's Paste and Undo, and a
    // drop. Each reaches the cell at once, marks the character and is what Save writes.
    void notes_edits_without_a_key_release_reach_the_cell_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("paste") << QStringLiteral("paste");
        QTest::newRow("undo") << QStringLiteral("undo");
        QTest::newRow("drop") << QStringLiteral("drop");
    }

    // Each branch changes the note without a key release, checks the cell at once, then the label
    // mark and the saved file are checked for all three.
    void notes_edits_without_a_key_release_reach_the_cell()
    {
        QFETCH(QString, how);
        auto* field = find<NotesField>(tab, QStringLiteral("notes_char_details"));
        // "Scar" is typed and the mark cleared before the undo. One undo empties the field, so the
        // cell returns to "" and the tab is marked again.
        if (how == QLatin1String("undo")) {
            field->setFocus();
            QTest::keyClicks(field, "Scar");
            QTest::keyClick(field, Qt::Key_End);
            tab->state.mark_clean();
            field->undo();
            QCOMPARE(tab->state.char_details.get(), std::string());
        } else if (how == QLatin1String("paste")) {
            QApplication::clipboard()->setText(QStringLiteral("Pasted words"));
            // Pasting into the empty field puts exactly the clipboard text into the cell.
            field->paste();
            QCOMPARE(tab->state.char_details.get(), std::string("Pasted words"));
        } else {
            QMimeData mime;
            mime.setText(QStringLiteral("Dropped words"));
            // Enter, move and drop are sent to the viewport at its centre, where the text edit
            // takes its drag events; the drop carries plain text only.
            const QPoint at = field->viewport()->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(field->viewport(), &enter);
            QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(field->viewport(), &move);
            QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(field->viewport(), &drop);
            QCOMPARE(tab->state.char_details.get(), std::string("Dropped words"));
        }
        QVERIFY(tab->tab_label().endsWith(QStringLiteral(" •")));

        // The saved JSON must contain the cell's text as the char_details value, written as
        // "char_details": "..."; the check searches the raw bytes.
        const QString path = sandbox->path(QStringLiteral("notes.json"));
        script->file_answers.push_back(path);
        click(tab, QStringLiteral("btn_save"));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        QVERIFY2(
            bytes.contains(QByteArray("\"char_details\": \"") + tab->state.char_details.get().c_str() + '"'),
            bytes.constData());
    }

    // Shift+Enter breaks the line with a newline (Qt's own would be a line separator,
    // which is neither stored as a line break nor counted as one).
    void shift_enter_in_a_note_stores_a_newline()
    {
        // Four Shift+Enter presses between single letters give five lines, each break stored as
        // "\n".
        auto* field = find<NotesField>(tab, QStringLiteral("notes_equip_notes"));
        field->setFocus();
        QTest::keyClicks(field, "a");
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
            QTest::keyClicks(field, "b");
        }
        QCOMPARE(tab->state.equip_notes.get(), std::string("a\nb\nb\nb\nb"));
        QCOMPARE(field->shown_lines(), 5);
    }

    // A note written by another program with CR LF line ends: showing it and passing
    // through the field keeps the cell's bytes and the character clean.
    void a_note_with_crlf_line_ends_stays_as_loaded()
    {
        // Mixed CR LF and lone CR line ends. Down moves the cursor through them without editing
        // anything.
        tab->state.char_details.set("one\r\ntwo\rthree");
        tab->state.mark_clean();
        auto* field = find<NotesField>(tab, QStringLiteral("notes_char_details"));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Down);
        find<QLineEdit>(tab, QStringLiteral("name_entry"))->setFocus();
        QCOMPARE(tab->state.char_details.get(), std::string("one\r\ntwo\rthree"));
        QVERIFY(!tab->unsaved());
    }

    void a_long_word_in_a_note_wraps_instead_of_being_cut()
    {
        auto* field = find<NotesField>(tab, QStringLiteral("notes_char_details"));
        QCOMPARE(field->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        // A link-like word of 420 characters with no break point. After events are processed, the
        // laid-out document may be no wider than the viewport, with one pixel allowed.
        tab->state.char_details.set("https://example.org/" + std::string(400, 'x'));
        QApplication::processEvents();
        QVERIFY(
            field->document()->documentLayout()->documentSize().width() <= field->viewport()->width() + 1);
    }

    // Tab and Shift+Tab leave a notes field, which keeps its text; Ctrl+Tab types a tab.
    // Details of one long run without a space wrap anywhere (word wrap would take
    // time quadratic in the run); the text stays exactly as loaded.
    void a_long_unbroken_note_wraps_anywhere()
    {
        // The field starts in word wrap. A 50000-character run switches it to WrapAnywhere, and a
        // text with spaces switches it back.
        auto* field = find<NotesField>(tab, QStringLiteral("notes_char_details"));
        QCOMPARE(field->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        const std::string run(50000, 'x');
        tab->state.char_details.set(run);
        QCOMPARE(field->wordWrapMode(), QTextOption::WrapAnywhere);
        QCOMPARE(field->toPlainText().size(), qsizetype(50000));
        QCOMPARE(tab->state.char_details.get(), run);
        tab->state.char_details.set("Tall, quiet, " + std::string(100, 'y'));
        QCOMPARE(field->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    }

    // The field never lays a long run out in the word wrap, also not the run it held
    // before a new text comes: a long run laid out in that wrap takes time quadratic
    // in its length (a megabyte: half a minute).
    void a_long_run_is_never_laid_out_in_the_word_wrap()
    {
        auto* field = find<NotesField>(tab, QStringLiteral("notes_char_details"));
        // The document's layout announces each text it laid out.
        int quadratic_layouts = 0;
        // Counts each layout signal that fires while the document holds a long run and the field
        // is not in WrapAnywhere.
        const auto check = [&] {
            if (has_long_run(field->document()->toRawText())
                && field->wordWrapMode() != QTextOption::WrapAnywhere)
                ++quadratic_layouts;
        };
        QAbstractTextDocumentLayout* layout = field->document()->documentLayout();
        // The field is the connection's context, so these slots end with the field.
        connect(layout, &QAbstractTextDocumentLayout::update, field, check);
        connect(layout, &QAbstractTextDocumentLayout::updateBlock, field, check);
        // spaced has a blank at every eighth position (7, 15, ...), so it holds no long run. The
        // sequence run, spaced, run, short, run switches the mode in both directions.
        const std::string run(5000, 'x');
        std::string spaced(5000, 'x');
        for (std::size_t i = 7; i < spaced.size(); i += 8)
            spaced[i] = ' ';
        for (const std::string& text : {run, spaced, run, std::string("short"), run})
            tab->state.char_details.set(text);
        QCOMPARE(quadratic_layouts, 0);
        // The last text set is the run, and the field shows all 5000 of its characters.
        QCOMPARE(tab->state.char_details.get(), run);
        QCOMPARE(field->toPlainText().size(), qsizetype(run.size()));
    }

    // Tab and Backtab move between the two notes without changing the details cell. Only Ctrl+Tab
    // types a tab character into it.
    void tab_moves_the_focus_out_of_the_notes()
    {
        auto* details = find<NotesField>(tab, QStringLiteral("notes_char_details"));
        auto* equipment = find<NotesField>(tab, QStringLiteral("notes_equip_notes"));
        activate();
        details->setFocus();
        QTest::keyClick(details, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(equipment));
        QTest::keyClick(equipment, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(details));
        QCOMPARE(tab->state.char_details.get(), std::string());
        QTest::keyClick(details, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tab->state.char_details.get(), std::string("\t"));
    }

    // 1 line shows as 3, 5 shows as 5 and 20 shows as 15: the shown height is kept between 3 and
    // 15 lines.
    void notes_are_three_to_fifteen_lines_high_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("shown");
        QTest::newRow("one line") << 1 << 3;
        QTest::newRow("five lines") << 5 << 5;
        QTest::newRow("twenty lines") << 20 << 15;
    }

    void notes_are_three_to_fifteen_lines_high()
    {
        QFETCH(int, lines);
        QFETCH(int, shown);
        QStringList text;
        for (int i = 0; i < lines; ++i)
            text << QStringLiteral("line %1").arg(i);
        tab->state.equip_notes.set(text.join(QLatin1Char('\n')).toStdString());
        auto* field = find<NotesField>(tab, QStringLiteral("notes_equip_notes"));
        QCOMPARE(field->toPlainText(), text.join(QLatin1Char('\n')));
        // shown_lines is the height in lines; the text itself keeps all of its lines.
        QCOMPARE(field->shown_lines(), shown);
    }

    // Values entered before switch_language("fra") must reappear in the rebuilt page: the name,
    // the notes, the checked formula, and Body 4 priced at 8 under Double, 8 + 2 + 2 = 12 in all.
    void after_a_language_switch_the_page_shows_the_same_values()
    {
        retype(find<QLineEdit>(tab, QStringLiteral("name_entry")), QStringLiteral("Kara"));
        tab->state.body.set("4");
        tab->state.char_details.set("Brave");
        click(tab, QStringLiteral("stat_formula_Double"));
        QVERIFY(app->switch_language("fra"));

        QCOMPARE(find<QLineEdit>(tab, QStringLiteral("name_entry"))->text(), QStringLiteral("Kara"));
        QCOMPARE(shown(QStringLiteral("stat_cost_Body")), QStringLiteral("8"));
        QCOMPARE(shown(QStringLiteral("stat_total")), QStringLiteral("12"));
        QCOMPARE(find<NotesField>(tab, QStringLiteral("notes_char_details"))->toPlainText(),
            QStringLiteral("Brave"));
        auto* doubled = find<QRadioButton>(tab, QStringLiteral("stat_formula_Double"));
        QVERIFY(doubled->isChecked());
        QCOMPARE(doubled->text(), QStringLiteral("Doublé"));
        QVERIFY(tab->findChildren<QLabel*>().size() > 0);
        // One label must carry the French caption of the name field, showing the captions were
        // translated along with the radio texts.
        bool found_caption = false;
        for (QLabel* label : tab->findChildren<QLabel*>())
            found_caption |= label->text() == QStringLiteral("Nom du personnage :");
        QVERIFY(found_caption);

        // The old page's watchers are gone: writing the notes reaches only the new field.
        tab->state.char_details.set("Bold");
        QCOMPARE(find<NotesField>(tab, QStringLiteral("notes_char_details"))->toPlainText(),
            QStringLiteral("Bold"));
    }
};

QTEST_MAIN(CorePageTest)
#include "core_page_test.moc"
