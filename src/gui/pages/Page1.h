#pragma once
// The Core page: name, CP budget, the two cost formulas, the three core stats with
// their CP costs, the hand modifiers of the derived values, the derived values, and
// two notes. Its inputs are bound to the character's cells; refresh() shows the
// figures computed from them.

#include "pages/CharacterPage.h"
#include "model/Subscription.h"

#include <QList>
#include <QMap>

#include <utility>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class QVBoxLayout;

namespace zarn {

class NotesField;

class Page1 : public CharacterPage {
    Q_OBJECT
public:
    Page1(QWidget* container, CharacterState& state);

    void refresh(const Derived& values) override;

private:
    QMap<QString, QLabel*> _stat_cost_lbls;  // "Body", "Mind", "Soul"
    QLabel* _total_stat_lbl = nullptr;
    QMap<QString, QLabel*> _derived_lbls;  // "HP", "EP", "ACV", "DCV", "SV"

    QFrame* _panel(QWidget* parent);
    QLabel* _heading(QWidget* parent, const char* key, const char* fallback, int points, QVBoxLayout* into,
        int above, int below);
    void _build_name(QVBoxLayout* into, QWidget* inner);
    void _build_cp(QVBoxLayout* into, QWidget* inner);
    void _build_formulas(QVBoxLayout* into, QWidget* inner);
    QFrame* _formula_panel(QWidget* parent, const char* key, const char* fallback, ObservableText& cell,
        const std::vector<std::string>& keys, const char* name_prefix, int above);
    void _build_stats(QVBoxLayout* into, QWidget* inner);
    void _build_modifiers(QVBoxLayout* into, QWidget* inner);
    void _build_derived(QVBoxLayout* into, QWidget* inner);
    void _build_notes(QVBoxLayout* into, QWidget* inner);
    void _watch(ObservableText& cell, std::function<void()> fn);

    // The page's watchers on the state's cells: the notes fields and the radio
    // buttons of the formula panels follow their cells.
    std::vector<Subscription> _watches;
};

}  // namespace zarn
