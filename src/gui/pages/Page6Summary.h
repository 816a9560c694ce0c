#pragma once
// The sixth page of a character tab: the whole character on one read-only,
// scrolling page (core and derived values, CP totals, attributes, defects, weapons,
// SP totals, bought skills, one block per mecha), and a Copy button that puts the
// fixed-width text summary on the clipboard. It computes nothing of its own and never
// writes to the state; refresh() describes the rows again from the state.

#include "pages/CharacterPage.h"
#include "pages/SummaryRows.h"
#include "ui/Look.h"
#include "model/EntryList.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QString>

#include <utility>
#include <vector>

class QWidget;

namespace zarn {

class Page6Summary : public CharacterPage {
    Q_OBJECT
public:
    Page6Summary(QWidget* container, CharacterState& state);

    // Describes the rows again; only while the page is shown (see on_show).
    void refresh(const Derived& d) override;
    void on_show() override;
    // The copy button: the text summary onto the clipboard.
    void copy_summary();
    QString build_text_summary() const;

private:
    // The faces of the rows' texts: names and descriptions, a value row's value,
    // figures, a weapon's advantages and defects.
    enum class Face { Name, Value, Figure, Small };
    struct PageFont {
        QFont font;
        int digit_width = 0;  // the width of a "0": columns are so many of them wide
    };
    // A text in that face and colour; `chars` digits wide plus its margins, or as wide
    // as its text when -1.
    SummaryRows::Text text(const QString& words, Face face, look::Role colour_role,
        const QMargins& margins = {}, int chars = -1);
    // The colour of a role of the scheme in force (looked up once per refresh).
    QColor colour(look::Role role);
    void add_heading(const QString& text, int points, look::Role colour, int side, int above, int below);
    void add_section(const QString& title);
    void add_value_row(const QString& label, const QString& value, look::Role colour = look::Role::TEXT);
    void add_cost_row(const QString& label, const QString& info, const QString& cost, const QString& desc,
        look::Role colour = look::Role::ACCENT2);
    void add_skill_row(const QString& name, const QString& middle, int middle_chars, const QString& cost,
        const QString& desc);
    // A text and the width of its cell in average characters.
    struct Cell {
        QString text;
        int chars;
    };
    // Name, centred middle, cost in `colour` and, when given, the wrapped description.
    void add_four_cell_row(
        const Cell& name, const Cell& middle, const QString& cost, look::Role colour, const QString& desc);
    // A description cell: wrapped text filling the rest of the row.
    SummaryRows::Text description(const QString& text);
    void add_levelled_rows(const EntryList<LevelledEntry>& list, bool refund, const QString& unit);
    void add_weapon_rows(const EntryList<WeaponEntry>& list, const QString& unit);
    void add_skills(const Derived& d);
    void add_mecha();

    QWidget* _content = nullptr;
    SummaryRows* _body = nullptr;  // the rows, described again by each refresh
    PageFont _fonts[4];
    std::vector<std::pair<look::Role, QColor>> _colours;
};

}  // namespace zarn
