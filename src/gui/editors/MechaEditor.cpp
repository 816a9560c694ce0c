/*
 * Builds the editor of one mecha. A top bar holds the name and MP budget entries and the MP and HP
 * figures. Below it, a scrolling body holds the details box, the attribute list on the left, and
 * the weapon and defect lists on the right. The constructor subscribes refresh_mp to the budget,
 * to the three lists and their entry edits, and to the character's attribute formula. A change of
 * the formula also rebuilds the weapons. The subscriptions live in _watches. The destructor clears
 * them, then deletes the child widgets while _mecha is still held.
 */
#include "editors/MechaEditor.h"

#include "editors/EditorWidgets.h"
#include "editors/LevelledList.h"
#include "editors/MechaDetailsBox.h"
#include "editors/WeaponList.h"
#include "model/CharacterState.h"
#include "model/IntOr.h"
#include "model/MechaState.h"
#include "rules/CostRules.h"
#include "ui/WidgetKit.h"
#include "ui/Look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zarn::editors {

namespace {

using look::tq;

using look::courier;
using look::georgia;

// Rows of a list inside the editor's own scrolling region get room to be seen.
constexpr int LIST_MIN_HEIGHT = 260;

// Looks among all descendants of the editor for a widget with that object name and gives it the
// minimum height. When no widget carries the name, nothing changes.
void give_rows_room(QWidget* editor, const char* region_name)
{
    if (auto* region = editor->findChild<QWidget*>(QLatin1String(region_name)))
        region->setMinimumHeight(LIST_MIN_HEIGHT);
}

}  // namespace

// history may be null. It is passed as given to all three lists.
MechaEditor::MechaEditor(
    QWidget* parent, std::shared_ptr<MechaState> mecha, CharacterState& char_state, DeletionHistory* history)
    : QFrame(parent), _mecha(std::move(mecha)), _char_state(char_state)
{
    setObjectName(QStringLiteral("mecha_editor"));
    const ColourRoles& c = colours();
    paint(this, c.BG);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_build_top_bar());

    // scrollable gives a pair: the outer widget goes into the layout and the body is built inside
    // the inner one.
    auto [outer, inner] = scrollable(this, c.BG);
    outer->setObjectName(QStringLiteral("mecha_scroll"));
    auto* outer_holder = new QVBoxLayout;
    outer_holder->setContentsMargins(6, 4, 6, 4);
    outer_holder->addWidget(outer);
    column->addLayout(outer_holder, 1);

    auto* body = new QVBoxLayout(inner);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(_build_details(inner));
    body->addSpacing(6);

    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    // Attributes take the default options: priced with the character's formula, in the default
    // accent and title colours.
    _attributes = new LevelledList(inner, _char_state, _mecha->attributes,
        {.title = tq("label_attributes", "Attributes"),
            .name_list = rules().MECHA_ALL_ATTRIBUTES,
            .cost_label = tq("label_mp", "MP")},
        history);
    _attributes->setObjectName(QStringLiteral("mecha_attributes_editor"));
    give_rows_room(_attributes, "rows_region");
    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 3, 0);
    left->addWidget(_attributes);
    left->addStretch(1);
    columns->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(3, 0, 0, 0);
    right->setSpacing(0);
    QLabel* title = mk_label(inner, tq("label_weapons", "Weapons"), c.ACCENT, c.BG, georgia(12, true));
    title->setContentsMargins(4, 0, 4, 0);
    right->addWidget(title);
    // The weapon list is priced through a host built for the character. It is given the same
    // history and a function that returns the MP label text.
    _weapons = new WeaponList(inner, _mecha->weapons,
        WeaponListHost::for_character(
            _char_state, [] { return look::tq("label_mp", "MP"); }, history));
    _weapons->setObjectName(QStringLiteral("mecha_weapons_editor"));
    give_rows_room(_weapons, "weapon_rows_region");
    right->addWidget(_weapons);
    right->addSpacing(8);
    // linear makes the defects priced with "Default" whatever the character's formula. Their costs
    // and title are drawn in ACCENT3 and labelled as an MP refund.
    _defects = new LevelledList(inner, _char_state, _mecha->defects,
        {.title = tq("label_defects", "Defects"),
            .name_list = rules().MECHA_ALL_DEFECTS,
            .cost_label = tq("label_mp_refund", "MP refund"),
            .accent_color = c.ACCENT3,
            .linear = true,
            .title_color = c.ACCENT3},
        history);
    _defects->setObjectName(QStringLiteral("mecha_defects_editor"));
    give_rows_room(_defects, "rows_region");
    right->addWidget(_defects);
    right->addStretch(1);
    columns->addLayout(right, 1);
    body->addLayout(columns);
    body->addStretch(1);

    // The figures follow every change of the mecha: its budget, its lists and the
    // entries in them; and the character's attribute formula, which also re-prices
    // the weapons.
    auto refresh = [this] { refresh_mp(); };
    _watches.push_back(subscribe(_mecha->mp_total, refresh));
    // The edits notifiers of the three lists; the lists themselves are subscribed to below.
    for (Notifier* edits :
        {&_mecha->attributes->edits(), &_mecha->weapons->edits(), &_mecha->defects->edits()})
        _watches.push_back(subscribe(*edits, refresh));
    _watches.push_back(subscribe(*_mecha->attributes, refresh));
    _watches.push_back(subscribe(*_mecha->weapons, refresh));
    _watches.push_back(subscribe(*_mecha->defects, refresh));
    // The levelled lists re-price their own rows when the formula changes, so only the weapons are
    // rebuilt here before the figures are refreshed.
    _watches.push_back(subscribe(_char_state.attr_formula, [this] {
        _weapons->rebuild();
        refresh_mp();
    }));
    // Fills the MP and HP labels, which are made empty in _build_top_bar.
    refresh_mp();
}

MechaEditor::~MechaEditor()
{
    // Dropped first, so that no refresh_mp runs into labels that are being deleted.
    _watches.clear();
    // The lists and fields remove their watchers from the mecha's cells as they go:
    // they must go while this editor still holds the mecha.
    const auto children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // Qt would delete the children in ~QObject, after _mecha has been destroyed. Deleting them
    // here destroys them before the members. The list is copied first, so the deletions do not
    // disturb the loop.
    for (QWidget* child : children)
        delete child;
}

// The top bar: a PANEL-coloured bar inside a holder that gives the margins. The name entry is 24
// characters wide and the budget entry 6. The MP and HP labels start empty.
QWidget* MechaEditor::_build_top_bar()
{
    const ColourRoles& c = colours();
    auto* holder = new QWidget(this);
    auto* margins = new QVBoxLayout(holder);
    margins->setContentsMargins(6, 6, 6, 4);
    auto* bar = new QFrame(holder);
    paint(bar, c.PANEL);
    margins->addWidget(bar);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(0);
    QLabel* name_label = mk_label(bar, tq("label_mecha_name", "Mecha Name:"), c.TEXT, c.PANEL, georgia(10));
    name_label->setContentsMargins(8, 0, 4, 0);
    row->addWidget(name_label);
    KitEntry* name = mk_entry(bar, _mecha->name, 24, courier(10));
    name->setObjectName(QStringLiteral("mecha_name_entry"));
    name_label->setBuddy(name);  // each label names its control for assistive technology
    row->addWidget(name);
    QLabel* total_label =
        mk_label(bar, tq("label_mp_total_colon", "   MP total:"), c.TEXT, c.PANEL, georgia(10));
    total_label->setContentsMargins(16, 0, 4, 0);
    row->addWidget(total_label);
    KitEntry* total = mk_entry(bar, _mecha->mp_total, 6);
    total->setObjectName(QStringLiteral("mecha_mp_total_entry"));
    total_label->setBuddy(total);
    row->addWidget(total);
    _mp_label = mk_label(bar, {}, c.GREEN, c.PANEL, courier(10, true));
    _mp_label->setObjectName(QStringLiteral("mecha_mp_label"));
    _mp_label->setContentsMargins(12, 0, 12, 0);
    row->addWidget(_mp_label);
    _hp_label = mk_label(bar, {}, c.ACCENT2, c.PANEL, courier(10, true));
    _hp_label->setObjectName(QStringLiteral("mecha_hp_label"));
    _hp_label->setContentsMargins(12, 0, 12, 0);
    row->addWidget(_hp_label);
    row->addStretch(1);
    return holder;
}

// The details line: a label and the growing details box. The label is aligned to the top, so it
// stays level with the box's first line as the box grows.
QWidget* MechaEditor::_build_details(QWidget* parent)
{
    const ColourRoles& c = colours();
    auto* panel = new QFrame(parent);
    paint(panel, c.PANEL);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 4, 8, 4);
    row->setSpacing(0);
    QLabel* label =
        mk_label(panel, tq("label_mecha_details", "Mecha Details:"), c.TEXT, c.PANEL, georgia(10));
    label->setContentsMargins(8, 0, 4, 0);
    row->addWidget(label, 0, Qt::AlignTop);
    auto* box = new MechaDetailsBox(panel, _mecha->details);
    box->setObjectName(QStringLiteral("mecha_details_box"));
    label->setBuddy(box);
    auto* box_holder = new QVBoxLayout;
    box_holder->setContentsMargins(0, 2, 0, 2);
    box_holder->addWidget(box);
    row->addLayout(box_holder, 1);
    return panel;
}

// MP spent is priced with the character's current formula. Its label is green only when both
// figures are numbers and the spent figure does not exceed the budget.
void MechaEditor::refresh_mp()
{
    const ColourRoles& c = colours();
    const NumberResult spent = _mecha->mp_spent(_char_state.attr_formula.get());
    // The budget read exactly, as every figure reads it: a budget beyond 64 bits
    // is that budget, not 0.
    const NumberResult total = number_or(_mecha->mp_total);
    // For example, 12 spent against a budget of 10 turns the label red. So does a failure to
    // compute either figure.
    const bool within = spent.ok() && total.ok() && spent.value() <= total.value();
    _mp_label->setText(tq("label_mp_used", "MP used:") + QLatin1Char(' ') + qs(figure_text(spent)));
    QPalette palette = _mp_label->palette();
    palette.setColor(QPalette::WindowText, QColor(within ? c.GREEN : c.RED_C));
    _mp_label->setPalette(palette);
    // The HP figure comes from mecha_hp over the whole mecha.
    _hp_label->setText(tq("label_hp_display", "HP:") + QLatin1Char(' ') + qs(figure_text(mecha_hp(*_mecha))));
}

// The three lists are re-bound first, so the figures are computed after them.
void MechaEditor::rebuild()
{
    _attributes->rebuild();
    _defects->rebuild();
    _weapons->rebuild();
    refresh_mp();
}

}  // namespace zarn::editors
