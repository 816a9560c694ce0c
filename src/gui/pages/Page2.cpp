#include "pages/Page2.h"

#include "editors/EditorWidgets.h"
#include "editors/LevelledList.h"
#include "editors/WeaponList.h"
#include "model/CharacterState.h"
#include "ui/ColourScheme.h"
#include "ui/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zarn::editors {

Page2::Page2(QWidget* container, CharacterState& state) : CharacterPage(container, state)
{
    setObjectName(QStringLiteral("page_attrs"));
    const ColourRoles& c = colours();
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    auto* left = new QVBoxLayout;
    left->setContentsMargins(8, 8, 4, 8);
    _attributes = new LevelledList(this, state, state.attributes,
        {.title = qs(t("label_attributes", "Attributes")),
            .name_list = rules().ATTRIBUTES,
            .cost_label = qs(t("label_cp", "CP"))});
    _attributes->setObjectName(QStringLiteral("attributes_editor"));
    left->addWidget(_attributes);
    columns->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(4, 8, 8, 8);
    right->setSpacing(0);
    QLabel* title = mk_label(this, qs(t("label_weapons", "Weapons")), c.ACCENT, c.BG,
        kit_font(QStringLiteral("Georgia"), 12, true));
    title->setContentsMargins(4, 0, 4, 0);
    right->addWidget(title);
    // The character refreshes through _on_var; no further notification is needed.
    _weap_list = new WeaponList(
        this, state.weapons, WeaponListHost::for_character(state, [] { return qs(t("label_cp", "CP")); }));
    _weap_list->setObjectName(QStringLiteral("weapons_editor"));
    right->addWidget(_weap_list, 1);
    columns->addLayout(right, 1);
}

void Page2::rebuild_lists()
{
    _attributes->rebuild();
    _weap_list->rebuild();
}

void Page2::notify_formula_change()
{
    _weap_list->notify_formula_change();
}

void Page2::_rebuild_weap_rows()
{
    _weap_list->rebuild();
}

void Page2::_update_weap_row(std::size_t idx)
{
    _weap_list->_update_row(idx);
}

}  // namespace zarn::editors
