/*
 * Lays the page out as two equal columns: on the left a LevelledList bound to state.attributes and
 * named from rules().ATTRIBUTES, on the right a Weapons heading over a WeaponList of state.weapons
 * hosted for the character. Both editors get the deletion history, which may be null.
 * _formula_watch holds the subscription on attr_formula for the page's lifetime.
 */
#include "pages/Page2.h"

#include "editors/EditorWidgets.h"
#include "editors/LevelledList.h"
#include "editors/WeaponList.h"
#include "model/CharacterState.h"
#include "ui/ColourScheme.h"
#include "ui/Look.h"
#include "ui/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zarn::pages {

using namespace zarn::editors;

Page2::Page2(QWidget* container, CharacterState& state, DeletionHistory* history)
    : CharacterPage(container, state)
{
    setObjectName(QStringLiteral("page_attrs"));
    const ColourRoles& c = colours();
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    auto* left = new QVBoxLayout;
    left->setContentsMargins(8, 8, 4, 8);
    _attributes = new LevelledList(this, state, state.attributes,
        {.title = look::tq("label_attributes", "Attributes"),
            .name_list = rules().ATTRIBUTES,
            .cost_label = look::tq("label_cp", "CP")},
        history);
    _attributes->setObjectName(QStringLiteral("attributes_editor"));
    left->addWidget(_attributes);
    columns->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(4, 8, 8, 8);
    right->setSpacing(0);
    QLabel* title = mk_label(this, look::tq("label_weapons", "Weapons"), c.ACCENT, c.BG,
        kit_font(QStringLiteral("Georgia"), 12, true));
    title->setContentsMargins(4, 0, 4, 0);
    right->addWidget(title);
    // The host's cost caption is given as a function, so its text is fetched each time it is
    // called rather than once here.
    _weap_list = new WeaponList(this, state.weapons,
        WeaponListHost::for_character(
            state, [] { return look::tq("label_cp", "CP"); }, history));
    _weap_list->setObjectName(QStringLiteral("weapons_editor"));
    right->addWidget(_weap_list, 1);
    columns->addLayout(right, 1);

    // The attribute list re-prices itself; the weapons follow the formula here (a
    // rebuild, which also closes their open panels).
    _formula_watch = subscribe(state.attr_formula, [this] { _weap_list->rebuild(); });
}

}  // namespace zarn::pages
