/*
 * Fills the page with one LevelledList of state.defects, named from rules().DEFECTS, with a CP
 * refund cost caption and ACCENT3 for its accent and title. The deletion history passed in,
 * possibly null, goes to the list.
 */
#include "pages/Page3.h"

#include "editors/EditorWidgets.h"
#include "editors/LevelledList.h"
#include "model/CharacterState.h"
#include "ui/ColourScheme.h"
#include "ui/Look.h"

#include <QVBoxLayout>

namespace zarn::pages {

using namespace zarn::editors;

Page3::Page3(QWidget* container, CharacterState& state, DeletionHistory* history)
    : CharacterPage(container, state)
{
    setObjectName(QStringLiteral("page_defects"));
    const ColourRoles& c = colours();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    // Options left out of the designated list keep the defaults of the options struct.
    _defects = new LevelledList(this, state, state.defects,
        {.title = look::tq("label_defects", "Defects"),
            .name_list = rules().DEFECTS,
            .cost_label = look::tq("label_cp_refund", "CP refund"),
            .accent_color = c.ACCENT3,
            .linear = true,
            .title_color = c.ACCENT3},
        history);
    _defects->setObjectName(QStringLiteral("defects_editor"));
    column->addWidget(_defects);
}

}  // namespace zarn::pages
