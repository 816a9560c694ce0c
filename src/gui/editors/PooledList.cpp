/*
 * Free helpers for the add forms of the list editors. One makes the PANEL-coloured form with its
 * grid, and the others place the description line and a centred button into that grid.
 */
#include "editors/PooledList.h"

#include "editors/EditorWidgets.h"
#include "ui/ColourScheme.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace zarn::editors {

QFrame* make_add_form(QWidget* parent, const QString& name)
{
    auto* form = new QFrame(parent);
    form->setObjectName(name);
    paint(form, colours().PANEL);
    auto* grid = new QGridLayout(form);
    grid->setContentsMargins(0, 6, 0, 6);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    // Column 1 takes all spare width, so the fields stretch while the label column keeps its size.
    grid->setColumnStretch(1, 1);
    return form;
}

QGridLayout* add_form_grid(QFrame* form)
{
    // Only for a frame made by make_add_form, whose layout is the grid.
    return static_cast<QGridLayout*>(form->layout());
}

void place_form_desc(QGridLayout* grid, int at, QWidget* label, QWidget* field, int label_side)
{
    label->setContentsMargins(label_side, 4, label_side, 4);
    grid->addWidget(label, at, 0, Qt::AlignTop);
    auto* holder = new QHBoxLayout;
    holder->setContentsMargins(4, 0, 4, 0);
    holder->addWidget(field, 1);
    // The field spans columns 1 to 5, beside the label in column 0.
    grid->addLayout(holder, at, 1, 1, 5);
}

void place_centred(QGridLayout* grid, int at, QWidget* button)
{
    auto* holder = new QHBoxLayout;
    holder->setContentsMargins(0, 6, 0, 6);
    holder->addStretch(1);
    holder->addWidget(button);
    holder->addStretch(1);
    // Spans all six columns, 0 to 5.
    grid->addLayout(holder, at, 0, 1, 6);
}

}  // namespace zarn::editors
