/*
 * Builds the Core page as one scrolling column of panels and keeps it in step with the character.
 * Text fields, spin boxes and notes are bound straight to the state's cells. The two formula
 * panels turn each rules key into a radio button that writes its cell when chosen and is
 * re-checked by a watcher when the cell changes. Cost and derived-value labels are placeholders
 * until refresh() fills them: it prices each stat with the current stat formula, sums the three
 * costs, and shows the tab's derived values. The label maps filled while building are what
 * refresh() looks up by name.
 */
#include "pages/Page1.h"

#include "ui/FlowLayout.h"
#include "ui/Look.h"
#include "ui/NotesField.h"
#include "model/CharacterState.h"
#include "model/IntOr.h"
#include "rules/CostRules.h"
#include "rules/RuleTables.h"
#include "ui/WidgetKit.h"
#include "util/QtText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zarn {

namespace {

// Fixed width of a label in average characters of its font.
void set_width_chars(QLabel* label, int chars)
{
    // Width is the advance of '0' times chars plus the left and right contents margins, so callers
    // must set the margins first; with a 7-pixel '0', 8 chars and margins of 16 each: 7 × 8 + 32 =
    // 88 pixels.
    label->setFixedWidth(label->fontMetrics().horizontalAdvance(QLatin1Char('0')) * chars
        + label->contentsMargins().left() + label->contentsMargins().right());
}

QLabel* make_label(
    QWidget* parent, const QString& text, look::Role fg, const QFont& font, const QString& name = {})
{
    // Every label is drawn on PANEL; only the object name is optional, and an empty one leaves the
    // label unnamed.
    auto* label = new QLabel(text, parent);
    look::style_label(label, fg, look::Role::PANEL, font);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// A figure as the rules yield it, or the error mark with the reason as its tool tip
// when the arithmetic behind it failed.
void show_figure(QLabel* label, const NumberResult& figure)
{
    label->setText(qs(figure_text(figure)));
    // An empty tool tip on success clears the reason left by an earlier failed figure.
    label->setToolTip(figure.ok() ? QString() : qs(figure.error()));
}

// Text on the panel; the indicator filled with RADIO_SEL and its dot in TEXT. The
// themed style draws the indicator from the palette, so no style sheet is needed.
void style_radio(QRadioButton* radio)
{
    QPalette pal = radio->palette();
    // Only the Active and Inactive groups are set; the Disabled group keeps the inherited palette.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::WindowText, QColor(look::colour(look::Role::TEXT)));
        pal.setColor(group, QPalette::Window, QColor(look::colour(look::Role::PANEL)));
        pal.setColor(group, QPalette::Button, QColor(look::colour(look::Role::PANEL)));
        pal.setColor(group, QPalette::Base, QColor(look::colour(look::Role::RADIO_SEL)));
        pal.setColor(group, QPalette::Text, QColor(look::colour(look::Role::TEXT)));
    }
    radio->setPalette(pal);
    // Without auto fill the Window colour set above would not be painted behind the button.
    radio->setAutoFillBackground(true);
    radio->setFont(look::georgia(10));
}

// Each row holds the stat's map key and object-name suffix, then the lookup key and fallback text
// for its caption; _build_stats and refresh() both walk it in the same order as their cell arrays.
constexpr const char* STATS[3][3] = {
    {"Body", "label_body", "Body"}, {"Mind", "label_mind", "Mind"}, {"Soul", "label_soul", "Soul"}};

}  // namespace

Page1::Page1(QWidget* container, CharacterState& state) : CharacterPage(container, state)
{
    setObjectName(QStringLiteral("page_core"));
    // The page holds only the scroll area; every block goes into its inner widget, so the whole
    // page scrolls as one.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto [outer, inner] = scrollable(this, colours().BG);

    outer->setObjectName(QStringLiteral("core_scroll"));
    column->addWidget(outer);

    auto* blocks = new QVBoxLayout(inner);
    blocks->setContentsMargins(14, 0, 14, 0);
    blocks->setSpacing(0);
    // The blocks run top to bottom in this order, 8 pixels apart, with a wider gap before the
    // notes.
    blocks->addSpacing(14);
    _build_name(blocks, inner);
    blocks->addSpacing(8);
    _build_cp(blocks, inner);
    blocks->addSpacing(8);
    _build_formulas(blocks, inner);
    blocks->addSpacing(8);
    _build_stats(blocks, inner);
    blocks->addSpacing(8);
    _build_modifiers(blocks, inner);
    blocks->addSpacing(8);
    _build_derived(blocks, inner);
    blocks->addSpacing(16 + 4);
    _build_notes(blocks, inner);
    blocks->addSpacing(14);
    // The closing stretch takes any spare height, so the blocks stay at the top when the window is
    // taller than they are.
    blocks->addStretch(1);
}

QFrame* Page1::_panel(QWidget* parent)
{
    // Every section panel is a plain frame painted PANEL over the page's BG.
    auto* panel = new QFrame(parent);
    look::paint_background(panel, look::Role::PANEL);
    return panel;
}

QLabel* Page1::_heading(QWidget* parent, const char* key, const char* fallback, int points, QVBoxLayout* into,
    int above, int below)
{
    QLabel* label =
        make_label(parent, look::tq(key, fallback), look::Role::ACCENT, look::georgia(points, true));
    // The horizontal 8 matches the 8-pixel side margins the sections give the rows beneath their
    // heading.
    label->setContentsMargins(8, above, 8, below);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    into->addWidget(label);
    return label;
}

void Page1::_build_name(QVBoxLayout* into, QWidget* inner)
{
    QFrame* panel = _panel(inner);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 6, 6, 6);
    row->setSpacing(0);
    row->addSpacing(8);
    QLabel* label = make_label(
        panel, look::tq("label_name_colon", "Character Name:"), look::Role::TEXT, look::georgia(10));
    row->addWidget(label);
    row->addSpacing(4);
    // The field is tied to char_name by mk_entry; refresh() does not touch it.
    QWidget* entry = mk_entry(panel, state.char_name, 32);
    entry->setObjectName(QStringLiteral("name_entry"));
    label->setBuddy(entry);  // the label names the field for assistive technology
    row->addWidget(entry);
    row->addStretch(1);
    into->addWidget(panel);
}

void Page1::_build_cp(QVBoxLayout* into, QWidget* inner)
{
    QFrame* panel = _panel(inner);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(0);
    _heading(panel, "label_cp_section", "Character Points", 11, column, 6, 4);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(0);
    QLabel* label =
        make_label(panel, look::tq("label_cp_total_colon", "CP total:"), look::Role::TEXT, look::georgia(10));
    row->addWidget(label);
    row->addSpacing(4);
    QWidget* entry = mk_entry(panel, state.cp_total, 6);
    entry->setObjectName(QStringLiteral("cp_total_entry"));
    label->setBuddy(entry);
    row->addWidget(entry);
    row->addStretch(1);
    column->addLayout(row);
    into->addWidget(panel);
}

QFrame* Page1::_formula_panel(QWidget* parent, const char* key, const char* fallback, ObservableText& cell,
    const std::vector<std::string>& keys, const char* name_prefix, int above)
{
    QFrame* panel = _panel(parent);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(0);
    _heading(panel, key, fallback, 11, column, 6, 4);
    // 12 pixels on either side of each choice; a line too narrow for all of them wraps.
    auto* row = new FlowLayout(24, 4);
    row->setContentsMargins(8 + 12, above, 8 + 12, 6);

    // The button list is shared so that the show lambda, copied into the watcher and run after
    // this function returns, still reaches every button built here.
    auto radios = std::make_shared<QList<std::pair<QRadioButton*, std::string>>>();
    std::vector<std::string> seen;
    for (const std::string& formula : keys) {
        // A key given twice in the rules file is one choice.
        if (std::find(seen.begin(), seen.end(), formula) != seen.end())
            continue;
        seen.push_back(formula);
        // Auto-exclusive: one group of radio choices to accessibility tools, one Tab
        // stop, and the arrow keys choose.
        auto* radio = new QRadioButton(qs(display_name(formula)), panel);
        // Object names join the prefix and the rules key, e.g. "stat_formula_" with a key K gives
        // "stat_formula_K"; after de-duplication each is unique within the panel.
        radio->setObjectName(QLatin1String(name_prefix) + qs(formula));
        radio->setAutoExclusive(true);
        style_radio(radio);
        radio->setCursor(Qt::PointingHandCursor);
        // Every way the choice changes (click, arrow keys, an accessibility tool's
        // action, setChecked) reaches the cell; showing the cell's choice sets the
        // key it already holds and so changes nothing.
        connect(radio, &QRadioButton::toggled, this, [&cell, formula](bool on) {
            // The cell is captured by reference, which holds only because the state outlives the
            // page; a button switched off writes nothing, since the button switched on does the
            // write.
            if (on && cell.get() != formula)
                cell.set(formula);
        });
        row->addWidget(radio);
        *radios << std::make_pair(radio, formula);
    }
    column->addLayout(row);

    // The button whose key the cell holds is selected; none when the key is unknown.
    // The selected choice is the group's Tab stop (the first one when none is).
    auto show = [&cell, radios] {
        // Example: keys A, B, C with the cell on B check B and make it the Tab stop while A and C
        // take focus only by click; with the cell on an unknown key nothing stays checked and A is
        // the stop.
        QRadioButton* stop = radios->isEmpty() ? nullptr : radios->first().first;
        for (auto& [radio, formula] : *radios) {
            if (formula != cell.get())
                continue;
            radio->setChecked(true);
            stop = radio;
        }
        for (auto& [radio, formula] : *radios) {
            // The first loop's check already unchecks the group's other buttons, so this only
            // fires when the cell holds a key no button has and an earlier choice is still
            // checked.
            if (radio->isChecked() && formula != cell.get()) {
                // An exclusive group keeps one button checked; let go of it for a moment.
                radio->setAutoExclusive(false);
                radio->setChecked(false);
                radio->setAutoExclusive(true);
            }
            radio->setFocusPolicy(radio == stop ? Qt::StrongFocus : Qt::ClickFocus);
        }
    };
    // Runs once now for the initial state, then again on each change of the cell.
    show();
    _watch(cell, show);
    return panel;
}

void Page1::_watch(ObservableText& cell, std::function<void()> fn)
{
    // The subscription is kept in _watches, so the watcher lasts as long as the page.
    _watches.push_back(subscribe(cell, std::move(fn)));
}

void Page1::_build_formulas(QVBoxLayout* into, QWidget* inner)
{
    auto* frame = new QFrame(inner);
    look::paint_background(frame, look::Role::BG);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Each panel gets stretch 1, so they share the row's width equally; the BG frame behind them
    // shows through as the 8-pixel gap.
    row->addWidget(_formula_panel(frame, "label_stat_formula", "Stat Cost Formula", state.stat_formula,
                       rules().FORMULA_NAMES, "stat_formula_", 0),
        1);
    row->addSpacing(8);
    row->addWidget(_formula_panel(frame, "label_attr_formula", "Attribute Cost Formula", state.attr_formula,
                       rules().ATTR_FORMULAS, "attr_formula_", 4),
        1);
    into->addWidget(frame);
}

void Page1::_build_stats(QVBoxLayout* into, QWidget* inner)
{
    QFrame* panel = _panel(inner);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(0);
    _heading(panel, "label_stats", "Stats", 11, column, 6, 4);

    auto* holder = new QHBoxLayout;
    holder->setContentsMargins(8, 0, 8, 6);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    const char* headings[3][2] = {
        {"label_stat_col", "Stat"}, {"label_value_col", "Value"}, {"label_cp_cost_col", "CP Cost"}};
    for (int c = 0; c < 3; ++c) {
        QLabel* heading = make_label(
            panel, look::tq(headings[c][0], headings[c][1]), look::Role::ACCENT2, look::georgia(9, true));
        heading->setContentsMargins(16, 4, 16, 4);
        grid->addWidget(heading, 0, c);
    }
    // The cells follow STATS row for row: Body, Mind, Soul.
    ObservableText* cells[3] = {&state.body, &state.mind, &state.soul};
    for (int r = 0; r < 3; ++r) {
        const QString stat = QLatin1String(STATS[r][0]);
        QLabel* caption =
            make_label(panel, look::tq(STATS[r][1], STATS[r][2]), look::Role::TEXT, look::georgia(10, true));
        caption->setContentsMargins(16, 0, 16, 0);
        set_width_chars(caption, 8);
        grid->addWidget(caption, r + 1, 0);

        QWidget* spin = mk_int_spinbox(panel, *cells[r], 5, look::courier(8), 1, 10);
        // Object names end in the STATS map key, e.g. stat_spin_Body and stat_cost_Body.
        spin->setObjectName(QStringLiteral("stat_spin_") + stat);
        caption->setBuddy(spin);
        auto* spin_cell = new QHBoxLayout;
        spin_cell->setContentsMargins(16, 4, 16, 4);
        spin_cell->addWidget(spin);
        grid->addLayout(spin_cell, r + 1, 1);

        // Starts at 0 and holds no real figure until refresh() runs.
        QLabel* cost = make_label(panel, QStringLiteral("0"), look::Role::ACCENT2, look::courier(10),
            QStringLiteral("stat_cost_") + stat);
        cost->setContentsMargins(16, 0, 16, 0);
        set_width_chars(cost, 6);
        grid->addWidget(cost, r + 1, 2);
        // refresh() finds each cost label under the same STATS key, so the key here and there must
        // match.
        _stat_cost_lbls.insert(stat, cost);
    }
    QLabel* total_caption =
        make_label(panel, look::tq("label_total_colon", "Total:"), look::Role::TEXT_DIM, look::georgia(9));
    total_caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Row 4, below the three stats, puts the Total caption under the Value column and the sum
    // under the CP Cost column.
    grid->addWidget(total_caption, 4, 1);
    _total_stat_lbl = make_label(panel, QStringLiteral("0"), look::Role::ACCENT, look::georgia(10, true),
        QStringLiteral("stat_total"));
    _total_stat_lbl->setContentsMargins(16, 4, 16, 4);
    grid->addWidget(_total_stat_lbl, 4, 2);
    holder->addLayout(grid);
    holder->addStretch(1);
    column->addLayout(holder);
    into->addWidget(panel);
}

void Page1::_build_modifiers(QVBoxLayout* into, QWidget* inner)
{
    QFrame* panel = _panel(inner);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(0);
    _heading(panel, "label_derived_mods", "Derived Value Modifiers", 11, column, 6, 4);

    struct Modifier {
        const char* key;
        const char* fallback;
        ObservableText* cell;
        const char* name;
    };
    const Modifier modifiers[] = {
        {"label_hp_mod", "Health Modifier", &state.hp_mod, "hp_mod"},
        {"label_ep_mod", "Energy Points Modifier", &state.ep_mod, "ep_mod"},
        {"label_acv_mod", "ACV Modifier", &state.acv_mod, "acv_mod"},
        {"label_dcv_mod", "DCV Modifier", &state.dcv_mod, "dcv_mod"},
        {"label_sv_mod", "Shock Value Modifier", &state.sv_mod, "sv_mod"},
    };
    // Caption and field stay together; the pairs go on to a second line where the
    // captions are too long for one (French at the smallest window).
    auto* row = new FlowLayout(0, 4);
    row->setContentsMargins(8, 0, 8, 6);
    for (const Modifier& m : modifiers) {
        auto* pair = new QWidget(panel);
        auto* pair_row = new QHBoxLayout(pair);
        pair_row->setContentsMargins(12, 0, 12, 0);
        pair_row->setSpacing(4);
        QLabel* caption =
            make_label(pair, look::tq(m.key, m.fallback), look::Role::TEXT_DIM, look::georgia(9));
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        pair_row->addWidget(caption);
        QWidget* spin = mk_int_spinbox(pair, *m.cell, 5, look::courier(8), -99, 99);
        // Names follow the table, e.g. mod_spin_hp_mod.
        spin->setObjectName(QStringLiteral("mod_spin_") + QLatin1String(m.name));
        caption->setBuddy(spin);
        pair_row->addWidget(spin);
        row->addWidget(pair);
    }
    column->addLayout(row);
    into->addWidget(panel);
}

void Page1::_build_derived(QVBoxLayout* into, QWidget* inner)
{
    QFrame* panel = _panel(inner);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(0);
    _heading(panel, "label_derived", "Derived Values", 11, column, 6, 4);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 0, 8, 10);
    row->setSpacing(0);
    for (const char* value : {"HP", "EP", "ACV", "DCV", "SV"}) {
        const QString name = QLatin1String(value);
        // The lookup key is "label_" plus the lowercased name: "ACV" gives "label_acv", with the
        // name itself as fallback text.
        const std::string key = "label_" + name.toLower().toStdString();
        QLabel* caption = make_label(panel, qs(t(key, value)), look::Role::TEXT_DIM, look::georgia(10));
        caption->setContentsMargins(14, 0, 14, 0);
        row->addWidget(caption);
        // The dash stands until refresh() shows the first figure.
        QLabel* figure = make_label(panel, QStringLiteral("—"), look::Role::GREEN, look::courier(13, true),
            QStringLiteral("derived_") + name);
        figure->setContentsMargins(6, 0, 6, 0);
        row->addWidget(figure);
        // refresh() reads these labels back under the same upper-case names.
        _derived_lbls.insert(name, figure);
    }
    row->addStretch(1);
    column->addLayout(row);
    into->addWidget(panel);
}

void Page1::_build_notes(QVBoxLayout* into, QWidget* inner)
{
    auto* frame = new QFrame(inner);
    look::paint_background(frame, look::Role::BG);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(0);

    struct Note {
        const char* key;
        const char* fallback;
        ObservableText* cell;
        const char* name;
    };
    const Note notes[] = {
        {"label_details", "Character Details", &state.char_details, "char_details"},
        {"label_equipment", "Equipment & Adventuring Notes", &state.equip_notes, "equip_notes"},
    };
    for (const Note& note : notes) {
        QFrame* panel = _panel(frame);
        auto* inside = new QVBoxLayout(panel);
        inside->setContentsMargins(6, 6, 6, 6);
        inside->setSpacing(0);
        QLabel* heading =
            make_label(panel, look::tq(note.key, note.fallback), look::Role::ACCENT, look::georgia(10, true));
        heading->setContentsMargins(8, 4, 8, 2);
        inside->addWidget(heading);
        auto* field = new NotesField(panel, *note.cell, 32);
        field->setObjectName(QStringLiteral("notes_") + QLatin1String(note.name));
        heading->setBuddy(field);
        auto* holder = new QHBoxLayout;
        holder->setContentsMargins(8, 0, 8, 6);
        holder->addWidget(field);
        inside->addLayout(holder);
        // The field redraws from its cell whenever the cell changes, so text set in the cell other
        // than by typing here still shows.
        _watch(*note.cell, [field] { field->show_cell(); });

        // The wrapping row leaves 4 pixels right of and below each notes panel.
        auto* spaced = new QHBoxLayout;
        spaced->setContentsMargins(0, 0, 4, 4);
        spaced->addWidget(panel);
        column->addLayout(spaced);
    }
    into->addWidget(frame);
}

void Page1::refresh(const Derived& values)
{
    // Stat costs are worked out here from the stat formula and the three cells; the derived values
    // come ready in values.
    NumberResult total = Number::integer(0);
    ObservableText* cells[3] = {&state.body, &state.mind, &state.soul};
    for (int r = 0; r < 3; ++r) {
        NumberResult cost = stat_cost(state.stat_formula.get(), number_or(*cells[r]));
        show_figure(_stat_cost_lbls.value(QLatin1String(STATS[r][0])), cost);
        // Once the total fails it stays failed: the first failing cost replaces it and later costs
        // are skipped. Costs 10, 20, 30 give 0 + 10 + 20 + 30 = 60; costs 10, an error, 30 show
        // that error as the total, and an add that fails stops the sum the same way.
        if (total.ok())
            total = cost.ok() ? add(*total, *cost) : cost;
    }
    show_figure(_total_stat_lbl, total);

    // The derived figures are shown as given, each with its own error tip.
    show_figure(_derived_lbls.value(QStringLiteral("HP")), values.HP);
    show_figure(_derived_lbls.value(QStringLiteral("EP")), values.EP);
    show_figure(_derived_lbls.value(QStringLiteral("ACV")), values.ACV);
    show_figure(_derived_lbls.value(QStringLiteral("DCV")), values.DCV);
    show_figure(_derived_lbls.value(QStringLiteral("SV")), values.SV);
}

}  // namespace zarn
