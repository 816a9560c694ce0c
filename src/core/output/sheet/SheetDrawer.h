#pragma once
// The building blocks of the character sheet drawn onto a PdfCanvas: section bars,
// boxed and wrapped text, the attribute/defect table, the weapon table and the
// skills block. Each block takes the y of its top edge and returns the y at which
// the next element starts.

#include "model/EntryList.h"
#include "output/sheet/PdfCanvas.h"
#include "output/sheet/SheetPlan.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace zarn {

class SheetDrawer {
public:
    SheetDrawer(PdfCanvas& canvas, std::string attr_formula_key);

    PdfCanvas& canvas() { return _canvas; }

    double section_bar(double x, double y, double w, const QString& label);
    QStringList wrap(const QString& text, Face face, double size, double limit);
    void boxed_text(double x, double y_top, double w, double h, const QString& text);
    double text_height(const QString& text, double w);

    double attr_table(double x, double y, double w, const QString& third_heading,
        const std::vector<SheetRow>& rows, std::size_t first, std::size_t count);
    double weapon_table(double x, double y, double w, const QString& unit, const WeaponList& weapons);
    double skills_block(double x, double y, double w, const std::vector<SheetSkill>& skills);

private:
    void heading_row(double x, double y, double w, const std::vector<std::pair<double, QString>>& cells);
    QString adv_text(const std::vector<WeaponModRef>& refs) const;

    PdfCanvas& _canvas;
    std::string _attr_formula_key;
};

}  // namespace zarn
