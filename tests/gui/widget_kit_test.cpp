// The widget makers driven like a user: typing, stepping, undo, re-pointing, and
// cells and widgets dying in either order.

#include "BuildPaths.h"
#include "model/CharacterState.h"
#include "model/Observable.h"
#include "pages/Page4.h"
#include "rules/RulesConfig.h"
#include "ui/QtDialogs.h"
#include "ui/WidgetKit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QTest>

#include <functional>
#include <memory>

using namespace zarn;

namespace {

// Shows a widget in a window that has the keyboard focus, as a user would have it.
template <class W>
void show_focused(W* w)
{
    w->window()->show();
    QApplication::setActiveWindow(w->window());
    w->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(w->window()));
}

void type_into(QWidget* w, const QString& text)
{
    QTest::keyClicks(w, text);
}

// The Skills page of a new character under the gui fixture rules, shown in a window.
struct SkillsPage {
    SkillsPage()
    {
        const Status applied = apply_rules_file(ZARN_FIXTURES_DIR "/gui/zarn2nd_config_eng.toml", "eng");
        if (!applied.ok())
            qWarning("rules did not apply: %s", applied.error().c_str());
        state = std::make_unique<CharacterState>();
        auto* column = new QVBoxLayout(&window);
        page = new pages::Page4(&window, *state);
        column->addWidget(page);
        window.resize(900, 420);
        window.show();
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the window did not become active");
    }
    QComboBox* selector() const { return window.findChild<QComboBox*>(QStringLiteral("setting_selector")); }

    std::unique_ptr<CharacterState> state;
    QWidget window;
    pages::Page4* page = nullptr;
};

}  // namespace

class WidgetKitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void entry_binds_both_ways();
    void entry_follows_repointing_and_outlives_cells();
    void repointing_starts_a_new_undo_history_data();
    void repointing_starts_a_new_undo_history();

    void text_field_binds_both_ways_and_grows();
    void text_field_undo_is_bounded();
    void text_field_repointing();
    void text_field_shift_enter_stores_a_newline();
    void text_field_keeps_the_cell_text_data();
    void text_field_keeps_the_cell_text();
    void text_field_tab_moves_the_focus();
    void a_long_unbroken_run_wraps_anywhere();

    void spin_box_outline_data();
    void spin_box_outline();
    void spin_box_starts_with_border_outline();
    void spin_box_steps_within_range_data();
    void spin_box_steps_within_range();
    void spin_box_watcher_goes_with_widget();
    void spin_box_tells_accessibility_its_value_and_range();

    void button_text_with_ampersand_is_read_as_shown();
    void button_runs_command_and_takes_kit_default();

    void warning_questions_show_the_warning_icon();
    void skill_spin_boxes_never_turn_red();
    void an_unknown_skill_setting_is_named_like_any_other();
    void the_wheel_leaves_the_skill_setting_alone();
};

void WidgetKitTest::initTestCase()
{
    _apply_scheme_dict(*builtin_scheme("Dark Navy"));
    setup_widget_kit();
}

void WidgetKitTest::entry_binds_both_ways()
{
    ObservableText cell("Kara");
    QWidget window;
    KitEntry* entry = mk_entry(&window, cell, 12);
    entry->setObjectName("name_entry");
    QCOMPARE(entry->text(), QString("Kara"));

    int writes = 0;
    cell.add_watcher([&] { ++writes; });
    show_focused(entry);
    entry->end(false);
    type_into(window.findChild<QLineEdit*>("name_entry"), " Zed");
    QCOMPARE(cell.get(), std::string("Kara Zed"));
    QCOMPARE(writes, 4);  // one write per keystroke

    cell.set("Élodie");
    QCOMPARE(entry->text(), QString("Élodie"));
}

void WidgetKitTest::entry_follows_repointing_and_outlives_cells()
{
    ObservableText first("first");
    auto second = std::make_unique<ObservableText>("second");
    const auto base_first = first.watcher_count();
    QWidget window;
    KitEntry* entry = mk_entry(&window, first);

    entry->set_cell(*second);
    QCOMPARE(entry->text(), QString("second"));
    QCOMPARE(first.watcher_count(), base_first);  // the old watcher went
    first.set("ignored");
    QCOMPARE(entry->text(), QString("second"));

    // The cell dies before the widget (a deleted list entry whose row is not yet
    // re-bound): the entry keeps working and later dies without touching it.
    second.reset();
    show_focused(entry);
    type_into(entry, "x");
    entry->set_cell(first);
    QCOMPARE(entry->text(), QString("ignored"));

    // The widget dies before the cell: its watcher goes with it.
    delete entry;
    QCOMPARE(first.watcher_count(), base_first);
    first.set("still fine");
}

void WidgetKitTest::repointing_starts_a_new_undo_history_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("entry") << "entry";
    QTest::newRow("spin box") << "spin box";
    QTest::newRow("text field") << "text field";
}

// Typed over one cell, then pointed at another that holds the same text: undo must
// not bring the first cell's old text into the second.
void WidgetKitTest::repointing_starts_a_new_undo_history()
{
    QFETCH(QString, kind);
    ObservableText first("1");
    ObservableText second("2");
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QWidget* field = nullptr;
    std::function<void(ObservableText&)> repoint;
    if (kind == QLatin1String("entry")) {
        KitEntry* entry = mk_entry(&window, first);
        repoint = [entry](ObservableText& cell) { entry->set_cell(cell); };
        field = entry;
    } else if (kind == QLatin1String("spin box")) {
        IntSpinBox* spin = mk_int_spinbox(&window, first);
        repoint = [spin](ObservableText& cell) { spin->set_cell(cell); };
        field = spin;
    } else {
        GrowingText* text = mk_text2(&window, first);
        repoint = [text](ObservableText& cell) { _rebind_text2(text, cell); };
        field = text;
    }
    layout->addWidget(field);
    show_focused(field);
    QWidget* typed = field->findChild<QLineEdit*>() ? field->findChild<QLineEdit*>() : field;
    QTest::keyClick(typed, Qt::Key_A, Qt::ControlModifier);
    type_into(typed, "2");
    QCOMPARE(first.get(), std::string("2"));

    repoint(second);
    QTest::keyClick(typed, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(second.get(), std::string("2"));
    QCOMPARE(first.get(), std::string("2"));

    // Typing after the re-pointing is undone as usual.
    QTest::keyClick(typed, Qt::Key_End);
    type_into(typed, "5");
    QCOMPARE(second.get(), std::string("25"));
    QTest::keyClick(typed, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(second.get(), std::string("2"));
}

void WidgetKitTest::text_field_binds_both_ways_and_grows()
{
    ObservableText cell("one line");
    QWidget window;
    GrowingText* field = mk_text2(&window, cell);
    field->setObjectName("notes");
    QCOMPARE(field->toPlainText(), QString("one line"));
    QCOMPARE(field->line_count(), 1);
    const int one_line_height = field->height();

    cell.set("first\nsecond\nthird");
    QCOMPARE(field->toPlainText(), QString("first\nsecond\nthird"));
    QCOMPARE(field->line_count(), 3);
    QVERIFY(field->height() > 2 * one_line_height);

    // Wrapped display lines do not count.
    cell.set(std::string(300, 'w'));
    QCOMPARE(field->line_count(), 1);

    cell.set("abc");
    show_focused(field);
    field->moveCursor(QTextCursor::End);
    type_into(window.findChild<GrowingText*>("notes"), "de");
    QCOMPARE(cell.get(), std::string("abcde"));
    QTest::keyClick(field, Qt::Key_Return);
    type_into(field, "f");
    QCOMPARE(cell.get(), std::string("abcde\nf"));
    QCOMPARE(field->line_count(), 2);

    // A write equal to the content changes nothing, not even the undo history.
    const int depth = field->undo_depth();
    cell.set("abcde\nf");
    QCOMPARE(field->undo_depth(), depth);
    QCOMPARE(field->toPlainText(), QString("abcde\nf"));

    // Clearing the content leaves one line.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QCOMPARE(cell.get(), std::string());
    QCOMPARE(field->line_count(), 1);
}

void WidgetKitTest::text_field_undo_is_bounded()
{
    ObservableText cell;
    QWidget window;
    GrowingText* field = mk_text2(&window, cell);
    show_focused(field);

    // A run of typing is one step; Ctrl+Z takes it back and the cell follows.
    type_into(field, "hello");
    QCOMPARE(field->undo_depth(), 1);
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(cell.get(), std::string());
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);  // redo
    QCOMPARE(cell.get(), std::string("hello"));

    // Sixty separate edits (each typed at the start, away from the last): only the
    // last fifty can be undone.
    cell.set("");
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(field, Qt::Key_Home);
        type_into(field, QString(QChar(u'a' + i % 26)));
        QTest::keyClick(field, Qt::Key_End);
    }
    QCOMPARE(field->undo_depth(), GrowingText::UNDO_STEPS);
    for (int i = 0; i < 70; ++i)
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->toPlainText().size(), 10);
    QCOMPARE(cell.get().size(), std::size_t(10));
}

void WidgetKitTest::text_field_repointing()
{
    ObservableText first("first entry");
    auto second = std::make_unique<ObservableText>("second\nentry");
    const auto base_first = first.watcher_count();
    QWidget window;
    GrowingText* field = mk_text2(&window, first);
    show_focused(field);
    field->moveCursor(QTextCursor::End);
    type_into(field, "!");

    _rebind_text2(field, *second);
    QCOMPARE(field->toPlainText(), QString("second\nentry"));
    QCOMPARE(field->line_count(), 2);
    QCOMPARE(first.watcher_count(), base_first);
    QCOMPARE(field->undo_depth(), 0);  // undo never carries text across entries

    first.set("written elsewhere");
    QCOMPARE(field->toPlainText(), QString("second\nentry"));
    field->moveCursor(QTextCursor::End);
    type_into(field, "?");
    QCOMPARE(second->get(), std::string("second\nentry?"));
    QCOMPARE(first.get(), std::string("written elsewhere"));

    second.reset();  // the entry was deleted; the row is re-bound later
    _rebind_text2(field, first);
    QCOMPARE(field->toPlainText(), QString("written elsewhere"));
}

void WidgetKitTest::text_field_shift_enter_stores_a_newline()
{
    ObservableText cell;
    QWidget window;
    GrowingText* field = mk_text2(&window, cell);
    show_focused(field);
    type_into(field, "a");
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    type_into(field, "b");
    QTest::keyClick(field, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    type_into(field, "c");
    QCOMPARE(cell.get(), std::string("a\nb\nc"));
    QCOMPARE(field->line_count(), 3);
}

// What the cell holds stays as it is: shown, focused and left again, the field writes
// nothing back, and a write of the cell is never rewritten from inside its watcher.
void WidgetKitTest::text_field_keeps_the_cell_text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::newRow("no-break spaces") << QStringLiteral("10\u00a0kg\u202f!") << 1;
    QTest::newRow("crlf") << QStringLiteral("one\r\ntwo") << 2;
    QTest::newRow("lone cr") << QStringLiteral("one\rtwo\rthree") << 3;
    QTest::newRow("line separator") << QStringLiteral("one\u2028two") << 2;
}

void WidgetKitTest::text_field_keeps_the_cell_text()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    ObservableText cell;
    int writes = 0;
    cell.add_watcher([&] { ++writes; });
    QWidget window;
    auto* other = new QLineEdit(&window);
    GrowingText* field = mk_text2(&window, cell);
    cell.set(text.toStdString());
    QCOMPARE(QString::fromStdString(cell.get()), text);
    QCOMPARE(field->line_count(), lines);
    show_focused(field);
    QTest::keyClick(field, Qt::Key_End);
    other->setFocus();
    QCOMPARE(QString::fromStdString(cell.get()), text);
    QCOMPARE(writes, 1);

    // Made on a cell that already holds the text: the same.
    ObservableText loaded(text.toStdString());
    GrowingText* second = mk_text2(&window, loaded);
    show_focused(second);
    other->setFocus();
    QCOMPARE(QString::fromStdString(loaded.get()), text);
}

void WidgetKitTest::text_field_tab_moves_the_focus()
{
    ObservableText first_cell("x"), second_cell;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    GrowingText* first = mk_text2(&window, first_cell);
    GrowingText* second = mk_text2(&window, second_cell);
    layout->addWidget(first);
    layout->addWidget(second);
    show_focused(first);
    QTest::keyClick(first, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(second));
    QTest::keyClick(second, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(first));
    QCOMPARE(first_cell.get(), std::string("x"));
    QCOMPARE(second_cell.get(), std::string());
}

// A run of many thousand characters without a space wraps anywhere (word wrap would
// take time quadratic in its length); ordinary text wraps at word boundaries, and the
// cell keeps the text exactly either way.
void WidgetKitTest::a_long_unbroken_run_wraps_anywhere()
{
    const std::string run(20000, 'x');
    ObservableText cell("a few words");
    ObservableText other(run);
    QWidget window;
    GrowingText* field = mk_text2(&window, cell);
    window.resize(300, 200);
    show_focused(field);
    QCOMPARE(field->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);

    _rebind_text2(field, other);
    QCOMPARE(field->wordWrapMode(), QTextOption::WrapAnywhere);
    QCOMPARE(field->toPlainText().size(), qsizetype(20000));

    _rebind_text2(field, cell);
    QCOMPARE(field->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Pasted in, the run is wrapped anywhere from the start; deleted again, the
    // field wraps at words.
    field->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(QString::fromStdString(run));
    field->paste();
    QCOMPARE(cell.get(), "a few words" + run);
    QCOMPARE(field->wordWrapMode(), QTextOption::WrapAnywhere);
    field->selectAll();
    type_into(field, "short");
    QCOMPARE(cell.get(), std::string("short"));
    QCOMPARE(field->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void WidgetKitTest::spin_box_outline_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("invalid");
    QTest::newRow("letters") << "abc" << true;
    QTest::newRow("number") << "12" << false;
    QTest::newRow("blanks around") << " 7 " << false;
    QTest::newRow("negative") << "-3" << false;
    QTest::newRow("fraction") << "2.5" << true;
    QTest::newRow("underscore") << "1_000" << false;
    QTest::newRow("empty") << "" << true;
}

void WidgetKitTest::spin_box_outline()
{
    QFETCH(QString, typed);
    QFETCH(bool, invalid);
    ObservableText cell("5");
    QWidget window;
    IntSpinBox* spin = mk_int_spinbox(&window, cell);
    spin->setObjectName("level");
    KitEntry* other = mk_entry(&window, cell);
    other->move(0, 40);
    show_focused(spin);

    auto* edit = window.findChild<IntSpinBox*>("level")->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    type_into(edit, typed);
    QCOMPARE(QString::fromStdString(cell.get()), typed);
    QCOMPARE(spin->marked_invalid(), invalid);
    QCOMPARE(spin->outline_colour(), QColor(colours().ACCENT));  // focused

    other->setFocus();
    QCOMPARE(spin->outline_colour(), QColor(invalid ? colours().RED_C : colours().BORDER));
}

void WidgetKitTest::spin_box_starts_with_border_outline()
{
    ObservableText cell("x");
    QWidget window;
    IntSpinBox* spin = mk_int_spinbox(&window, cell);
    QCOMPARE(spin->outline_colour(), QColor(colours().BORDER));
    cell.set("x");
    QCOMPARE(spin->outline_colour(), QColor(colours().RED_C));
    cell.set("3");
    QCOMPARE(spin->outline_colour(), QColor(colours().BORDER));
}

void WidgetKitTest::spin_box_steps_within_range_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("expected");
    QTest::newRow("up") << "4" << 1 << "5";
    QTest::newRow("down") << "4" << -1 << "3";
    QTest::newRow("stops at highest") << "10" << 1 << "10";
    QTest::newRow("stops at lowest") << "1" << -1 << "1";
    QTest::newRow("typed above range comes back") << "50" << 1 << "10";
    QTest::newRow("no number starts at lowest") << "abc" << 1 << "1";
}

void WidgetKitTest::spin_box_steps_within_range()
{
    QFETCH(QString, start);
    QFETCH(int, steps);
    QFETCH(QString, expected);
    ObservableText cell(start.toStdString());
    QWidget window;
    IntSpinBox* spin = mk_int_spinbox(&window, cell, 5, kit_font("Courier", 10), 1, 10);
    show_focused(spin);
    QTest::keyClick(spin, steps > 0 ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(QString::fromStdString(cell.get()), expected);
    QCOMPARE(spin->findChild<QLineEdit*>()->text(), expected);
}

void WidgetKitTest::spin_box_watcher_goes_with_widget()
{
    ObservableText cell("3");
    ObservableInt level(2);
    const auto base = cell.watcher_count();
    {
        QWidget window;
        IntSpinBox* spin = mk_int_spinbox(&window, cell);
        QCOMPARE(cell.watcher_count(), base + 1);
        // Integer cells work too, and keep what was typed.
        spin->set_cell(level);
        QCOMPARE(cell.watcher_count(), base);
        show_focused(spin);
        auto* edit = spin->findChild<QLineEdit*>();
        edit->selectAll();
        type_into(edit, "7x");
        QCOMPARE(level.text(), std::string("7x"));
        QVERIFY(spin->marked_invalid());
        spin->set_cell(cell);
    }
    QCOMPARE(cell.watcher_count(), base);
    cell.set("4");  // nothing left to call
}

void WidgetKitTest::spin_box_tells_accessibility_its_value_and_range()
{
    ObservableText cell("4");
    QWidget window;
    IntSpinBox* spin = mk_int_spinbox(&window, cell, 5, kit_font(QStringLiteral("Courier"), 8), -99, 99);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(spin);
    QVERIFY(iface && iface->valueInterface());
    QCOMPARE(iface->role(), QAccessible::SpinBox);
    QCOMPARE(iface->valueInterface()->currentValue().toInt(), 4);
    QCOMPARE(iface->valueInterface()->minimumValue().toInt(), -99);
    QCOMPARE(iface->valueInterface()->maximumValue().toInt(), 99);
    cell.set("-12");
    QCOMPARE(iface->valueInterface()->currentValue().toInt(), -12);
    iface->valueInterface()->setCurrentValue(7);
    QCOMPARE(cell.get(), std::string("7"));
}

// An "&" in a button's text is text: it stays in the name accessibility tools read
// and gives the button no mnemonic shortcut.
void WidgetKitTest::button_text_with_ampersand_is_read_as_shown()
{
    QWidget window;
    FlatButton* button = mk_btn(&window, QStringLiteral("② Attr & Weapons"), {});
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("② Attr & Weapons"));
    QVERIFY(button->shortcut().isEmpty());
    button->setText(QStringLiteral("Salt & Pepper"));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Salt & Pepper"));
    QVERIFY(button->shortcut().isEmpty());
}

void WidgetKitTest::button_runs_command_and_takes_kit_default()
{
    QWidget window;
    int clicks = 0;
    FlatButton* add = mk_btn(&window, "+ Add", [&] { ++clicks; });
    FlatButton* small = mk_btn(&window, "💾 Save", {}, {.bg = colours().CARD, .small = true});
    QTest::mouseClick(add, Qt::LeftButton);
    QCOMPARE(clicks, 1);
    QCOMPARE(add->colours().background, QColor(colours().ACCENT));
    QCOMPARE(add->colours().text, QColor("white"));
    QCOMPARE(add->colours().active_background, QColor(colours().ACCENT2));
    QCOMPARE(add->colours().active_text, QColor("black"));
    QCOMPARE(add->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(add->font().bold());
    QCOMPARE(add->font().pointSize(), 10);
    QCOMPARE(small->font().pointSize(), 8);
    QCOMPARE(small->colours().background, QColor(colours().CARD));

    // Pressed colours as painted.
    add->resize(add->sizeHint());
    add->setDown(true);
    QCOMPARE(add->grab().toImage().pixelColor(1, 1), QColor(colours().ACCENT2));

    // The default stays the ACCENT of set-up time.
    _apply_scheme_dict(*builtin_scheme("ZARN Light"));
    QCOMPARE(mk_btn(&window, "x", {})->colours().background, QColor("#e94560"));
    _apply_scheme_dict(*builtin_scheme("Dark Navy"));
}

// Deleting a mecha or an arsenal weapon cannot be undone: the question carries the
// warning icon, not the question mark.
void WidgetKitTest::warning_questions_show_the_warning_icon()
{
    QtDialogs real;
    QMessageBox::Icon seen = QMessageBox::NoIcon;
    QString title;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen = box->icon();
        title = box->windowTitle();
        box->button(QMessageBox::Yes)->click();
    });
    QVERIFY(real.ask_yes_no_warning(nullptr, "Delete Mecha", "Delete \"Walker\"?\nThis cannot be undone."));
    QCOMPARE(seen, QMessageBox::Warning);
    QCOMPARE(title, QString("Delete Mecha"));
}

// The level and modifier boxes of a skill row are plain spin boxes: text that is no
// number stays in the cell and the outline stays BORDER.
void WidgetKitTest::skill_spin_boxes_never_turn_red()
{
    SkillsPage skills;
    const auto levels = skills.window.findChildren<IntSpinBox*>(QRegularExpression("^skill_.*_level$"));
    const auto mods = skills.window.findChildren<IntSpinBox*>(QRegularExpression("^skill_.*_mod$"));
    QVERIFY(!levels.isEmpty() && !mods.isEmpty());
    IntSpinBox* level = levels.first();
    IntSpinBox* mod = mods.first();
    level->setFocus();
    auto* edit = level->findChild<QLineEdit*>();
    edit->selectAll();
    type_into(edit, "abc");
    QCOMPARE(level->cell().text(), std::string("abc"));
    mod->setFocus();
    QApplication::processEvents();
    const QImage image = level->grab().toImage();
    for (const QPoint at : {QPoint(0, level->height() / 2), QPoint(level->width() / 3, 0)})
        QCOMPARE(image.pixelColor(at), QColor(colours().BORDER));
    // With the focus the outline is the focus colour, as for every input field.
    QCOMPARE(mod->grab().toImage().pixelColor(0, mod->height() / 2), QColor(colours().ACCENT));
}

// A setting the rules do not list is shown as the selector's ordinary text (and read
// out by accessibility tools), not as faint placeholder text with no name.
void WidgetKitTest::an_unknown_skill_setting_is_named_like_any_other()
{
    SkillsPage skills;
    QComboBox* selector = skills.selector();
    QVERIFY(selector);
    QCOMPARE(selector->count(), 2);
    skills.state->skill_setting.set("Steampunk");
    QCOMPARE(selector->currentText(), QString("Steampunk"));
    QVERIFY(selector->placeholderText().isEmpty());
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(selector);
    QVERIFY(face);
    QCOMPARE(face->text(QAccessible::Name), QString("Steampunk"));

    skills.state->skill_setting.set("Fantasy");
    QCOMPARE(selector->count(), 2);
    QCOMPARE(selector->currentText(), QString("Fantasy"));
    skills.state->skill_setting.set("Steampunk");
    skills.state->skill_setting.set("Gaslight");
    QCOMPARE(selector->count(), 3);
    QCOMPARE(selector->currentText(), QString("Gaslight"));
}

// A wheel turn passing over the top bar's setting selector changes nothing, as over
// the drop-down lists inside scrolling regions.
void WidgetKitTest::the_wheel_leaves_the_skill_setting_alone()
{
    SkillsPage skills;
    QComboBox* selector = skills.selector();
    skills.state->skill_setting.set("Modern");
    skills.state->mark_clean();
    for (int delta : {-120, 120, -120}) {
        const QPointF at(5, 5);
        QWheelEvent wheel(at, selector->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(selector, &wheel);
    }
    QCOMPARE(skills.state->skill_setting.get(), std::string("Modern"));
    QCOMPARE(selector->currentText(), QString("Modern"));
    QVERIFY(!skills.state->unsaved());
}

QTEST_MAIN(WidgetKitTest)
#include "widget_kit_test.moc"
