#pragma once
// The sixth page of a character tab: the whole character on one read-only,
// scrolling page (core and derived values, CP totals, attributes, defects, weapons,
// SP totals, bought skills, one block per mecha), and a Copy button that puts the
// fixed-width text summary on the clipboard. It computes nothing of its own and never
// writes to the state; refresh() throws the content away and builds it again.

#include "pages/CharacterPage.h"
#include "model/EntryList.h"

#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

namespace zarn {

class SummaryRows;

class Page6Summary : public CharacterPage {
    Q_OBJECT
public:
    Page6Summary(QWidget* container, CharacterState& state);

    void refresh(const Derived& d) override;
    void _copy_summary();
    QString _build_text_summary() const;

private:
    void add_heading(const QString& text, int points, const char* colour, int side, int above, int below);
    void add_section(const QString& title);
    void add_value_row(const QString& label, const QString& value, const char* colour = "TEXT");
    void add_cost_row(const QString& label, const QString& info, const QString& cost, const QString& desc,
        const char* colour = "ACCENT2");
    void add_skill_row(const QString& name, const QString& middle, int middle_chars, const QString& cost,
        const QString& desc);
    // A text and the width of its cell in average characters.
    struct Cell {
        QString text;
        int chars;
    };
    // Name, centred middle, cost in `colour` and, when given, the wrapped description.
    void add_four_cell_row(
        const Cell& name, const Cell& middle, const QString& cost, const char* colour, const QString& desc);
    // A description cell: wrapped text.
    QLabel* description(const QString& text);
    void add_levelled_rows(const EntryList<LevelledEntry>& list, bool refund, const QString& unit);
    void add_weapon_rows(const EntryList<WeaponEntry>& list, const QString& unit);
    void add_skills(const Derived& d);
    void add_mecha();

    QWidget* _content = nullptr;
    QVBoxLayout* _holder = nullptr;  // holds the one content frame shown
    SummaryRows* _body = nullptr;  // the content frame; replaced whole by each refresh
};

}  // namespace zarn
