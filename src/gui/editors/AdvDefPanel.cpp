/*
 * Builds the advantages-and-defects panel of a weapon or record and the text of the toggle that
 * opens it. build_adv_def_panel hands the owner's two lists to build_panel, which first removes
 * any earlier panel content, then adds a fixed-height scroll area with one section per rule table.
 * Each section has a tick box per item, plus a level box when the item is levelled. Their signals
 * edit the lists in place through replace_pair and then call the shared notify callback. The owner
 * is captured as `keep` in every handler, so the lists the handlers point into outlive the
 * widgets.
 */
#include "editors/AdvDefPanel.h"

#include "editors/EditorWidgets.h"
#include "rules/CostRules.h"
#include "rules/RuleTables.h"
#include "ui/LanguageDirection.h"
#include "ui/Look.h"
#include "ui/WidgetKit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace zarn::editors {

namespace {

// Fixed height of the scroll area, so a long list scrolls inside the panel instead of growing it.
constexpr int PANEL_HEIGHT = 160;
// Pixels scrolled per arrow step or wheel notch.
constexpr int PANEL_STEP_PX = 10;
// Object name that marks the panel content, so clear_adv_def_panel can find it among the
// container's direct children.
const char* const CONTENT_NAME = "adv_def_content";

// The level a list gives an item: the first pair with the key (0 when none).
int current_level(const std::vector<WeaponModRef>& refs, const std::string& key)
{
    for (const WeaponModRef& ref : refs) {
        if (ref.name != key)
            continue;
        const Number& level = ref.level;
        // Integer levels are clamped to -1000..1000 before the cast so a huge stored value cannot
        // overflow int.
        if (level.fits_int64())
            return static_cast<int>(std::clamp<std::int64_t>(level.as_int64(), -1000, 1000));
        const double d = level.as_double();
        // A fractional level is truncated toward zero (2.7 gives 2), and a non-finite one reads as
        // 1.
        return std::isfinite(d) ? static_cast<int>(std::clamp(d, -1000.0, 1000.0)) : 1;
    }
    return 0;
}

// Removes every pair with the key, duplicates included, then appends one at the end when a level
// is given; re-ticking an item therefore moves it to the end of the list.
void replace_pair(std::vector<WeaponModRef>& refs, const std::string& key, std::optional<int> level)
{
    refs.erase(std::remove_if(refs.begin(), refs.end(), [&](const WeaponModRef& r) { return r.name == key; }),
        refs.end());
    if (level)
        refs.emplace_back(key, *level);
}

// The level box of a levelled item: TEXT on ENTRY_BG with its arrow area in CARD,
// the arrows drawn in white (CARD carries white text in every scheme) and half
// faded at the end of the range, so they read on every row background.
class LevelSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // The base class paints first; the CARD fill then covers the style's own arrows before the
    // custom ones are drawn on top.
    void paintEvent(QPaintEvent* event) override
    {
        QSpinBox::paintEvent(event);
        QStyleOptionSpinBox opt;
        initStyleOption(&opt);
        const QRect up = style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, this);
        const QRect down = style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxDown, this);
        const QRect arrows = up | down;
        QPainter p(this);
        const QColor card(colours().CARD);
        // In right-to-left layout the arrows sit at the left edge, so the fill runs from x 0 to
        // their right side.
        if (isRightToLeft())
            p.fillRect(QRect(0, 0, arrows.right() + 1, height()), card);
        else
            p.fillRect(QRect(arrows.left(), 0, width() - arrows.left(), height()), card);
        // The faded colour is halfway between white and CARD, e.g. CARD (40, 60, 80) gives (147,
        // 157, 167).
        const QColor faded((255 + card.red()) / 2, (255 + card.green()) / 2, (255 + card.blue()) / 2);
        const StepEnabled steps = stepEnabled();
        draw_arrow(p, up, true, (steps & StepUpEnabled) ? QColor(Qt::white) : faded);
        draw_arrow(p, down, false, (steps & StepDownEnabled) ? QColor(Qt::white) : faded);
    }

private:
    // Fills a triangle whose base is 2 × half wide and half tall. half is a quarter of the rect's
    // smaller side, but never below 2 px. A 16 × 10 rect gives half = 2.5.
    static void draw_arrow(QPainter& p, const QRect& r, bool up, const QColor& colour)
    {
        const QPointF c = QRectF(r).center();
        const qreal half = std::max<qreal>(2.0, std::min(r.width(), r.height()) / 4.0);
        // For the up arrow tip is negative, so the base lies below the centre and the apex above
        // it; the down arrow is the mirror image.
        const qreal tip = up ? -half / 2 : half / 2;
        QPainterPath path;
        path.moveTo(c.x() - half, c.y() - tip);
        path.lineTo(c.x() + half, c.y() - tip);
        path.lineTo(c.x(), c.y() + tip);
        path.closeSubpath();
        p.fillPath(path, colour);
    }
};

// The value is clamped to 1..max, so an unticked item (level 0) or an out-of-range stored level
// shows as 1 or max.
QSpinBox* level_box(QWidget* parent, int max, int value)
{
    const ColourRoles& c = colours();
    auto* spin = new LevelSpinBox(parent);
    spin->setRange(1, max);
    spin->setValue(std::clamp(value, 1, max));
    spin->setKeyboardTracking(false);  // changes count on arrow clicks and on leaving the box
    spin->setFont(kit_font(QStringLiteral("Courier"), 7));
    spin->setFrame(false);
    // Text and field in the scheme's colours; the box draws its arrows itself.
    QPalette palette = spin->palette();
    palette.setColor(QPalette::Text, QColor(c.TEXT));
    palette.setColor(QPalette::Base, QColor(c.ENTRY_BG));
    palette.setColor(QPalette::Button, QColor(c.CARD));
    palette.setColor(QPalette::ButtonText, QColor(c.TEXT));
    spin->setPalette(palette);
    // Room for two digits, plus 24 px for the arrow area.
    spin->setFixedWidth(spin->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 2 + 24);
    return spin;
}

// Holds references into the caller's table and list. prefix starts the object names of the
// section's widgets.
struct Section {
    const std::vector<WeaponModifier>& table;
    std::vector<WeaponModRef>& refs;
    QString heading;
    QString colour;
    const char* prefix;
};

// Lays the items out three per row in table order: item k goes to row k / 3, column k % 3, so the
// seventh item (k = 6) lands at row 2, column 0.
void build_section(QWidget* content, QVBoxLayout* column, const Section& section, const QString& bg,
    const std::shared_ptr<void>& keep, const std::shared_ptr<std::function<void()>>& notify)
{
    QLabel* heading =
        mk_label(content, section.heading, section.colour, bg, kit_font(QStringLiteral("Georgia"), 8, true));
    heading->setContentsMargins(2, 0, 2, 0);
    column->addWidget(heading);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    // Raw pointer into the owner's list; the handlers below rely on `keep` to keep that owner
    // alive.
    std::vector<WeaponModRef>* refs = &section.refs;
    int k = 0;
    for (const WeaponModifier& item : section.table) {
        auto* cell = new QWidget(content);
        auto* line = new QHBoxLayout(cell);
        line->setContentsMargins(2, 1, 2, 1);
        line->setSpacing(1);
        const int level = current_level(*refs, item.key);
        const int max = adv_def_max_level(item.key);
        QCheckBox* box = mk_check(
            cell, qs(display_name(item.key)), section.colour, bg, kit_font(QStringLiteral("Georgia"), 7));
        box->setObjectName(QLatin1String(section.prefix) + qs(item.key));
        // Only a positive level counts as ticked, so a zero or negative stored level shows
        // unticked.
        box->setChecked(level > 0);
        line->addWidget(box);
        QSpinBox* spin = nullptr;
        if (item.levelled) {
            spin = level_box(cell, max, level);
            spin->setObjectName(QLatin1String(section.prefix) + QStringLiteral("level_") + qs(item.key));
            spin->setAccessibleName(box->text());  // the level of the ticked item beside it
            line->addWidget(spin);
        }
        line->addStretch(1);
        const std::string key = item.key;
        // A non-levelled item keeps the level it would show: its stored level or 1.
        const int fixed_level = std::clamp(level, 1, max);
        // Ticking stores the level box's value, or fixed_level for a non-levelled item; unticking
        // removes the item's pairs.
        QObject::connect(box, &QCheckBox::toggled, box, [=](bool on) {
            (void)keep;
            replace_pair(
                *refs, key, on ? std::optional<int>(spin ? spin->value() : fixed_level) : std::nullopt);
            (*notify)();
        });
        if (spin) {
            QObject::connect(spin, &QSpinBox::valueChanged, spin, [=](int value) {
                (void)keep;
                // Level changes on an unticked item are not stored; the value is taken when the
                // box is ticked.
                if (!box->isChecked())
                    return;
                // The stored level is capped at the item's maximum.
                replace_pair(*refs, key, std::min(value, max));
                (*notify)();
            });
        }
        grid->addWidget(cell, k / 3, k % 3, Qt::AlignLeft);
        ++k;
    }
    for (int col = 0; col < 3; ++col)
        grid->setColumnStretch(col, 1);
    column->addLayout(grid);
}

// Can be called again on the same container: the old content is retired first, so panels never
// stack.
void build_panel(QWidget* container, std::vector<WeaponModRef>& advantages,
    std::vector<WeaponModRef>& defects, const std::shared_ptr<void>& keep, const QString& bg,
    std::function<void()> notify_cb)
{
    clear_adv_def_panel(container);
    auto* holder = qobject_cast<QVBoxLayout*>(container->layout());
    // A layout is created only when the container has no QVBoxLayout yet; an existing one is
    // reused.
    if (!holder) {
        holder = new QVBoxLayout(container);
        holder->setContentsMargins(0, 0, 0, 0);
        holder->setSpacing(0);
    }
    auto [outer, inner] = scrollable(container, bg);
    outer->setObjectName(QLatin1String(CONTENT_NAME));
    outer->setFixedHeight(PANEL_HEIGHT);
    outer->canvas()->verticalScrollBar()->setSingleStep(PANEL_STEP_PX);
    holder->addWidget(outer);

    // One callable shared by both sections' handlers. An empty callback becomes a no-op, so the
    // handlers can always call it.
    auto notify = std::make_shared<std::function<void()>>(notify_cb ? std::move(notify_cb) : [] {});
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const RuleTables& tables = rules();
    const ColourRoles& c = colours();
    build_section(inner, column,
        {tables.WEAPON_ADVANTAGES, advantages, look::tq("label_advantages_colon", "Advantages:"), c.GREEN,
            "adv_"},
        bg, keep, notify);
    column->addSpacing(4);
    build_section(inner, column,
        {tables.WEAPON_DEFECTS, defects, look::tq("label_weapon_defects_colon", "Weapon Defects:"), c.ACCENT,
            "def_"},
        bg, keep, notify);
    column->addStretch(1);
}

// Returns two leading spaces and a bracketed weight text, e.g. "  [+2, -1]", keeping left-to-right
// order in right-to-left languages. A part is left out only when its result is valid and exactly
// zero, so a failed result still shows. The result is empty when both parts are left out.
QString weight_part(const std::vector<WeaponModRef>& advantages, const std::vector<WeaponModRef>& defects)
{
    const NumberResult a = weap_adv_weight(advantages);
    const NumberResult d = weap_def_weight(defects);
    QStringList parts;
    if (!a.ok() || !a->is_zero())
        parts << QStringLiteral("+") + qs(figure_text(a));
    if (!d.ok() || !d->is_zero())
        parts << QStringLiteral("-") + qs(figure_text(d));
    if (parts.isEmpty())
        return {};
    return QStringLiteral("  ")
        + keep_left_to_right(QStringLiteral("[") + parts.join(QStringLiteral(", ")) + QStringLiteral("]"));
}

}  // namespace

// Draws flat in the given background, with dimmed text that turns full TEXT while pressed or
// checked.
AdvDefToggle::AdvDefToggle(QWidget* parent, const QString& bg, int points)
    : FlatButton(parent, {},
        {QColor(bg), QColor(zarn::colours().TEXT_DIM), QColor(bg), QColor(zarn::colours().TEXT)},
        kit_font(QStringLiteral("Georgia"), points), QMargins(0, 1, 0, 1))
{
    set_alignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Re-checks elision after every text change so the tooltip matches the new label.
void AdvDefToggle::setText(const QString& text)
{
    FlatButton::setText(text);
    _update_tooltip();
}

// Same vertical margins as the constructor, inset a further pixel on each side; the paint code and
// the elision test both measure against this rectangle.
QRect AdvDefToggle::_text_rect() const
{
    return rect().marginsRemoved(QMargins(0, 1, 0, 1)).adjusted(1, 1, -1, -1);
}

bool AdvDefToggle::elided() const
{
    return fontMetrics().horizontalAdvance(text()) > _text_rect().width();
}

// The tooltip carries the full label only while it is cut; it is set only when it actually
// changes.
void AdvDefToggle::_update_tooltip()
{
    const QString tip = elided() ? text() : QString();
    if (toolTip() != tip)
        setToolTip(tip);
}

QSize AdvDefToggle::minimumSizeHint() const
{
    // The arrow and the start of the label always show; the rest may be cut.
    const QSize full = sizeHint();
    // Never more than the full size hint. The minimum width is the width of "▶ Adv…" plus 4 px.
    return QSize(
        std::min(full.width(), fontMetrics().horizontalAdvance(QStringLiteral("▶ Adv…")) + 4), full.height());
}

void AdvDefToggle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool active = isDown() || isChecked();
    const FlatButtonColours& c = colours();
    QColor bg = active ? c.active_background : c.background;
    QColor fg = active ? c.active_text : c.text;
    // A disabled toggle blends its text halfway toward the background.
    if (!isEnabled())
        fg = QColor((fg.red() + bg.red()) / 2, (fg.green() + bg.green()) / 2, (fg.blue() + bg.blue()) / 2);
    p.fillRect(rect(), bg);
    p.setPen(fg);
    p.setFont(font());
    const QRect inner = _text_rect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, inner.width());
    p.drawText(inner, static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
}

// A width change can cut the label or uncut it, so the tooltip is updated here as well.
void AdvDefToggle::resizeEvent(QResizeEvent* event)
{
    FlatButton::resizeEvent(event);
    _update_tooltip();
}

// Those two keys go up to level 3; every other key goes up to level 20.
int adv_def_max_level(const std::string& key)
{
    return (key == "Devastating" || key == "Ineffective") ? 3 : 20;
}

// Only direct children with the content name are retired; any other child of the container stays.
void clear_adv_def_panel(QWidget* container)
{
    const auto old =
        container->findChildren<QWidget*>(QLatin1String(CONTENT_NAME), Qt::FindDirectChildrenOnly);
    for (QWidget* content : old)
        retire_widget(content);
}

void build_adv_def_panel(
    QWidget* container, const WeaponEntryPtr& weapon, const QString& bg, std::function<void()> notify_cb)
{
    // The weapon itself serves as `keep`, so the handlers hold it alive while they exist.
    build_panel(container, weapon->advantages, weapon->defects, weapon, bg, std::move(notify_cb));
}

void build_adv_def_panel(QWidget* container, const std::shared_ptr<AdvDefRecord>& record, const QString& bg,
    std::function<void()> notify_cb)
{
    build_panel(container, record->advantages, record->defects, record, bg, std::move(notify_cb));
}

// The open form shows the arrow, the label and the weights. The closed form also lists the display
// name of every advantage, then of every defect, joined by commas.
QString adv_def_summary(
    const std::vector<WeaponModRef>& advantages, const std::vector<WeaponModRef>& defects, bool open)
{
    const QString label = look::tq("label_adv_def", "Adv/Def");
    if (open)
        return disclosure_arrow(true) + QLatin1Char(' ') + label + weight_part(advantages, defects);
    QString text = disclosure_arrow(false) + QLatin1Char(' ') + label;
    if (!advantages.empty() || !defects.empty()) {
        QStringList names;
        for (const WeaponModRef& ref : advantages)
            names << qs(display_name(ref.name));
        for (const WeaponModRef& ref : defects)
            names << qs(display_name(ref.name));
        text += QStringLiteral("  ") + names.join(QStringLiteral(", "));
    }
    return text + weight_part(advantages, defects);
}

}  // namespace zarn::editors
