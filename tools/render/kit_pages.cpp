// Render pages of the widget kit: every maker, in its ordinary and special states.

#include "PageRegistry.h"

#include "model/Observable.h"
#include "ui/WidgetKit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <deque>
#include <memory>

namespace {

using namespace zarn;

// Keeps the demo cells alive as long as the page.
class CellStore : public QObject {
public:
    using QObject::QObject;
    // A deque keeps references to earlier elements valid when a new one is emplaced, so the
    // widgets bound to the returned cells keep working as more cells are added.
    ObservableText& text(std::string value) { return _cells.emplace_back(std::move(value)); }

private:
    std::deque<ObservableText> _cells;
};

// The colour is set through a style sheet from the role's string value; fonts come from kit_font.
QLabel* label(QWidget* parent, const QString& text, const QString& fg, const QFont& font)
{
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(fg));
    return l;
}

// Without autoFillBackground the palette's Window colour would not be painted behind the widget.
void fill(QWidget* w, const QString& colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor(colour));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

QWidget* make_kit_page()
{
    // The roles are held as strings and passed straight to style sheets and QColor.
    const ColourRoles& c = colours();
    auto* page = new QWidget;
    page->setWindowTitle(QStringLiteral("Widget kit"));
    fill(page, c.BG);
    // The store is a child of page, so its cells are freed along with the page.
    auto* cells = new CellStore(page);
    auto* top = new QVBoxLayout(page);
    top->setContentsMargins(8, 8, 8, 8);

    // scrollable gives an outer widget for the layout and an inner widget that holds the content;
    // the grid goes on the inner one.
    auto [outer, inner] = scrollable(page);
    top->addWidget(outer);
    auto* grid = new QGridLayout(inner);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(8);
    int row = 0;
    // Puts the caption in column 0 of the current row without moving on. The widget added next
    // with row++ shares that row and then advances it.
    auto caption = [&](const QString& text) {
        grid->addWidget(label(inner, text, c.TEXT_DIM, kit_font(QStringLiteral("Georgia"), 9)), row, 0,
            Qt::AlignLeft | Qt::AlignTop);
    };

    // The heading takes row 0 and spans all three grid columns.
    grid->addWidget(label(inner, QStringLiteral("Widget kit — Georgia 10 bold"), c.ACCENT,
                        kit_font(QStringLiteral("Georgia"), 10, true)),
        row++, 0, 1, 3);

    caption(QStringLiteral("Entry (6, 24):"));
    auto* entries = new QHBoxLayout;
    entries->addWidget(mk_entry(inner, cells->text("42")));
    // Only the second entry is given a width, 24, and its text has non-ASCII characters.
    entries->addWidget(mk_entry(inner, cells->text("Kara Zed — ñ é"), 24));
    entries->addStretch();
    grid->addLayout(entries, row++, 1);

    caption(QStringLiteral("Spin boxes:"));
    auto* spins = new QHBoxLayout;
    spins->addWidget(mk_int_spinbox(inner, cells->text("5")));
    ObservableText& bad = cells->text("12");
    // The bound cell starts as valid "12" and gets a font, a width and a range of 1 to 10.
    spins->addWidget(mk_int_spinbox(inner, bad, 5, kit_font(QStringLiteral("Courier"), 10), 1, 10));
    // The write happens after the spin box is built, so the page shows how it looks after its cell
    // changes, not how it looks when created.
    bad.set("abc");  // outlined in RED_C after the write
    spins->addWidget(mk_int_spinbox(inner, cells->text("x")));  // BORDER until written
    spins->addStretch();
    grid->addLayout(spins, row++, 1);

    caption(QStringLiteral("Growing text:"));
    grid->addWidget(mk_text2(inner, cells->text("One line")), row++, 1, Qt::AlignLeft);
    caption(QStringLiteral("Three lines:"));
    grid->addWidget(mk_text2(inner, cells->text("First line\nSecond line is a little longer\nThird")), row++,
        1, Qt::AlignLeft);

    caption(QStringLiteral("Buttons:"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(mk_btn(inner, QStringLiteral("+ Add"), {}));
    // The designated initialisers set only the background and the small size; other style fields
    // keep their defaults.
    buttons->addWidget(mk_btn(inner, QStringLiteral("💾 Save"), {}, {.bg = c.CARD, .small = true}));
    buttons->addWidget(mk_btn(inner, QStringLiteral("📂 Load"), {}, {.bg = c.CARD, .small = true}));
    buttons->addWidget(mk_btn(inner, QStringLiteral("📄 PDF"), {}, {.bg = c.CARD, .small = true}));
    buttons->addWidget(mk_btn(inner, QStringLiteral("✕"), {}, {.bg = c.RED_C, .small = true}));
    buttons->addWidget(mk_btn(
        inner, QStringLiteral("+ New Character"), {}, {.bg = c.NAV_INACT, .fg = c.TEXT_DIM, .small = true}));
    buttons->addWidget(mk_btn(inner, QStringLiteral("⚔  The Arsenal"), {}, {.bg = c.ACCENT3, .small = true}));
    buttons->addWidget(mk_btn(
        inner, QStringLiteral("⚙ Settings"), {}, {.bg = c.NAV_INACT, .fg = c.TEXT_DIM, .small = true}));
    auto* pressed = mk_btn(inner, QStringLiteral("Pressed"), {});
    // setDown shows the pressed look without a click; every button gets an empty action.
    pressed->setDown(true);
    buttons->addWidget(pressed);
    auto* disabled = mk_btn(inner, QStringLiteral("◀"), {}, {.bg = c.CARD, .fg = c.TEXT_DIM, .small = true});
    // The disabled button shows the kit's disabled look.
    disabled->setEnabled(false);
    buttons->addWidget(disabled);
    buttons->addStretch();
    grid->addLayout(buttons, row++, 1);

    caption(QStringLiteral("Combo box:"));
    auto* combo = new QComboBox(inner);
    combo->addItems({QStringLiteral("Default"), QStringLiteral("Heroic"), QStringLiteral("Gritty")});
    combo->setFont(kit_font(QStringLiteral("Georgia"), 10));
    grid->addWidget(combo, row++, 1, Qt::AlignLeft);

    caption(QStringLiteral("Nested region:"));
    // The nested region is a child of inner and has the PANEL background; its fixed 120 px height
    // holds whatever the twelve rows need.
    auto [list_outer, list_inner] = scrollable(inner, c.PANEL);
    list_outer->setFixedHeight(120);
    auto* list = new QVBoxLayout(list_inner);
    for (int i = 0; i < 12; ++i) {
        auto* r = new QWidget(list_inner);
        // Rows alternate in colour: i 1, 3, 5 and so on, which are shown as Row 2, Row 4 and so
        // on, use ROW_ALT.
        fill(r, i % 2 ? c.ROW_ALT : c.PANEL);
        auto* h = new QHBoxLayout(r);
        h->setContentsMargins(6, 2, 6, 2);
        h->addWidget(label(
            r, QStringLiteral("Row %1").arg(i + 1), c.TEXT, kit_font(QStringLiteral("Georgia"), 9, true)));
        h->addWidget(label(
            r, QStringLiteral("%1 CP").arg((i + 1) * 3), c.ACCENT2, kit_font(QStringLiteral("Courier"), 9)));
        h->addStretch();
        list->addWidget(r);
    }
    grid->addWidget(list_outer, row++, 1);

    caption(QStringLiteral("Colours:"));
    auto* swatches = new QHBoxLayout;
    // Each name is looked up with find and dereferenced, so every listed name must be a role that
    // find knows.
    for (const char* role : {"ACCENT", "ACCENT2", "ACCENT3", "GREEN", "RED_C", "TEXT", "TEXT_DIM"})
        swatches->addWidget(label(
            inner, QString::fromLatin1(role), *c.find(role), kit_font(QStringLiteral("Courier"), 10, true)));
    swatches->addStretch();
    grid->addLayout(swatches, row++, 1);

    // The stretch row below the last one keeps the rows at the top. Column 2, which is empty,
    // takes the spare width, so columns 0 and 1 keep their natural widths.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

// Registered as "kit" at 900 x 560; the region inside scrolls when the content is taller than
// that.
zarn::render::PageRegistration kit_page{{"kit",
    "every widget maker of the kit, with a nested scrollable region", QSize(900, 560), make_kit_page}};

}  // namespace
