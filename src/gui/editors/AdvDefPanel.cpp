#include "editors/AdvDefPanel.h"

#include "editors/EditorWidgets.h"
#include "rules/CostRules.h"
#include "rules/RuleTables.h"
#include "ui/WidgetKit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace zarn::editors {

namespace {

constexpr int PANEL_HEIGHT = 160;
constexpr int PANEL_STEP_PX = 10;
const char* const CONTENT_NAME = "adv_def_content";

// The level a list gives an item: the first pair with the key (0 when none).
int current_level(const std::vector<WeaponModRef>& refs, const std::string& key)
{
    for (const WeaponModRef& ref : refs) {
        if (ref.name != key)
            continue;
        const Number& level = ref.level;
        if (level.fits_int64())
            return static_cast<int>(std::clamp<std::int64_t>(level.as_int64(), -1000, 1000));
        const double d = level.as_double();
        return std::isfinite(d) ? static_cast<int>(std::clamp(d, -1000.0, 1000.0)) : 1;
    }
    return 0;
}

void replace_pair(std::vector<WeaponModRef>& refs, const std::string& key, std::optional<int> level)
{
    refs.erase(std::remove_if(refs.begin(), refs.end(), [&](const WeaponModRef& r) { return r.name == key; }),
        refs.end());
    if (level)
        refs.emplace_back(key, *level);
}

QSpinBox* level_box(QWidget* parent, int max, int value)
{
    const ColourRoles& c = colours();
    auto* spin = new QSpinBox(parent);
    spin->setRange(1, max);
    spin->setValue(std::clamp(value, 1, max));
    spin->setKeyboardTracking(false);  // changes count on arrow clicks and on leaving the box
    spin->setFont(kit_font(QStringLiteral("Courier"), 7));
    spin->setFrame(false);
    // Text and field in the scheme's colours; the themed style draws the arrows.
    QPalette palette = spin->palette();
    palette.setColor(QPalette::Text, QColor(c.TEXT));
    palette.setColor(QPalette::Base, QColor(c.ENTRY_BG));
    palette.setColor(QPalette::Button, QColor(c.CARD));
    palette.setColor(QPalette::ButtonText, QColor(c.TEXT));
    spin->setPalette(palette);
    spin->setFixedWidth(spin->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 2 + 24);
    return spin;
}

struct Section {
    const std::vector<WeaponModifier>& table;
    std::vector<WeaponModRef>& refs;
    QString heading;
    QString colour;
    const char* prefix;
};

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
        box->setChecked(level > 0);
        line->addWidget(box);
        QSpinBox* spin = nullptr;
        if (item.levelled) {
            spin = level_box(cell, max, level);
            spin->setObjectName(QLatin1String(section.prefix) + QStringLiteral("level_") + qs(item.key));
            line->addWidget(spin);
        }
        line->addStretch(1);
        const std::string key = item.key;
        // A non-levelled item keeps the level it would show: its stored level or 1.
        const int fixed_level = std::clamp(level, 1, max);
        QObject::connect(box, &QCheckBox::toggled, box, [=](bool on) {
            (void)keep;
            replace_pair(
                *refs, key, on ? std::optional<int>(spin ? spin->value() : fixed_level) : std::nullopt);
            (*notify)();
        });
        if (spin) {
            QObject::connect(spin, &QSpinBox::valueChanged, spin, [=](int value) {
                (void)keep;
                if (!box->isChecked())
                    return;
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

void build_panel(QWidget* container, std::vector<WeaponModRef>& advantages,
    std::vector<WeaponModRef>& defects, const std::shared_ptr<void>& keep, const QString& bg,
    std::function<void()> notify_cb)
{
    clear_adv_def_panel(container);
    auto* holder = qobject_cast<QVBoxLayout*>(container->layout());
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

    auto notify = std::make_shared<std::function<void()>>(notify_cb ? std::move(notify_cb) : [] {});
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const RuleTables& tables = rules();
    const ColourRoles& c = colours();
    build_section(inner, column,
        {tables.WEAPON_ADVANTAGES, advantages, qs(t("label_advantages_colon", "Advantages:")), c.GREEN,
            "adv_"},
        bg, keep, notify);
    column->addSpacing(4);
    build_section(inner, column,
        {tables.WEAPON_DEFECTS, defects, qs(t("label_weapon_defects_colon", "Weapon Defects:")), c.ACCENT,
            "def_"},
        bg, keep, notify);
    column->addStretch(1);
}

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
    return QStringLiteral("  [") + parts.join(QStringLiteral(", ")) + QStringLiteral("]");
}

}  // namespace

int adv_def_max_level(const std::string& key)
{
    return (key == "Devastating" || key == "Ineffective") ? 3 : 20;
}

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
    build_panel(container, weapon->advantages, weapon->defects, weapon, bg, std::move(notify_cb));
}

void build_adv_def_panel(QWidget* container, const std::shared_ptr<AdvDefRecord>& record, const QString& bg,
    std::function<void()> notify_cb)
{
    build_panel(container, record->advantages, record->defects, record, bg, std::move(notify_cb));
}

QString adv_def_summary(
    const std::vector<WeaponModRef>& advantages, const std::vector<WeaponModRef>& defects, bool open)
{
    const QString label = qs(t("label_adv_def", "Adv/Def"));
    if (open)
        return QStringLiteral("▼ ") + label + weight_part(advantages, defects);
    QString text = QStringLiteral("▶ ") + label;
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
