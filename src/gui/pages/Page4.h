#pragma once
// The Skills page: the base SP budget, the campaign setting and the SP figures on
// top; below, the Skills and Combat Skills tables with one fixed row for every skill
// of the rules in force, listed by case-folded display name. Rows stay bound to the
// character's skill cells, which keep their identity through loads; refresh() only
// changes figures. The level and modifier
// boxes are plain spin boxes (no red outline for text that is no number); a setting
// the rules do not list is named by an item of its own after the listed ones.

#include "pages/CharacterPage.h"
#include "model/CharacterState.h"
#include "model/Subscription.h"
#include "rules/RuleTables.h"

#include <QHash>

#include <string>
#include <unordered_map>

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace zarn::pages {

class Page4 : public CharacterPage {
    Q_OBJECT
public:
    Page4(QWidget* container, CharacterState& state);

    void refresh(const Derived& derived) override;

private:
    // Labels per skill key.
    std::unordered_map<std::string, QLabel*> _skill_cost_lbls;
    std::unordered_map<std::string, QLabel*> _skill_total_lbls;
    std::unordered_map<std::string, QLabel*> _combat_cost_lbls;
    std::unordered_map<std::string, QLabel*> _combat_total_lbls;
    QLabel* _sp_label = nullptr;
    QComboBox* _setting_selector = nullptr;

    void _build();
    QWidget* _build_top_bar(QWidget* parent);
    QWidget* _build_col(QWidget* parent, const QString& title, const OrderedMap<SkillCosts>& table,
        SkillCells<ObservableInt>& levels, SkillCells<ObservableText>& descs, SkillCells<ObservableInt>& mods,
        std::unordered_map<std::string, QLabel*>& cost_lbls,
        std::unordered_map<std::string, QLabel*>& total_lbls, bool tags, const char* prefix);
    void _show_setting();
    // The selector's choice, by its display name.
    void _choose_setting(const QString& name);
    void _refresh_table(const OrderedMap<SkillCosts>& table, const SkillCells<ObservableInt>& levels,
        const SkillCells<ObservableInt>& mods, const std::unordered_map<std::string, QLabel*>& cost_lbls,
        const std::unordered_map<std::string, QLabel*>& total_lbls, const std::string& setting);

    QWidget* _body = nullptr;
    QVBoxLayout* _column = nullptr;
    std::unordered_map<std::string, std::string> _setting_by_name;
    Subscription _setting_watch;
};

}  // namespace zarn::pages
