#pragma once
// The sheet's tables made ready for placing: every cell laid out once, wrapped to its
// column, every row as tall as its tallest cell.
//
// Attribute/defect table (columns 43/9/13/35 % of the width): a row is 5 mm high, or
// max(5 mm, lines x 3.5 mm + 2 mm) when a cell has more than one line or the notes
// have any; baselines 3.8 mm below the row's top. Weapon table: the same main line
// over the cells (24/5/8/7/5 %, description from 49 %), then the advantage line,
// 4 mm high with one more line of 3 mm for each wrapped line. Skills: two columns,
// entries alternating, rows of 4.5 mm and 3.5 mm more per wrapped line.

#include "model/EntryList.h"
#include "output/sheet/SheetFlow.h"
#include "output/sheet/SheetPlan.h"
#include "output/sheet/SheetText.h"

#include <string>
#include <vector>

namespace zarn::sheet {

// The headings of a table, fitted to their columns.
std::vector<Heading> attr_headings(SheetTexts& texts, double w, const std::string& third_heading);

TableColumn attr_table(SheetTexts& texts, BarLabel bar, double w, const std::string& third_heading,
    const std::vector<SheetRow>& rows);

// Weapons priced with the attribute formula `formula_key`; `unit` heads the cost column.
TableColumn weapon_table(SheetTexts& texts, BarLabel bar, double w, const std::string& unit,
    const WeaponEntries& weapons, const std::string& formula_key);

TableColumn skills_table(SheetTexts& texts, BarLabel bar, double w, const std::vector<SheetSkill>& skills);

// The advantage or defect list of a weapon line: equal names summed, " x<level>" when
// the sum is not 1, joined with ", "; "—" when empty.
std::string adv_text(const std::vector<WeaponModRef>& refs);

}  // namespace zarn::sheet
