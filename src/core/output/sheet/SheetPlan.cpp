/*
 * Works out the page plan of a sheet before anything is drawn: the attribute and defect rows, the
 * skill lines, how many attribute and defect rows fit on page 1, and how mechas are grouped onto
 * pages. The heights come from fixed millimetre estimates of each block rather than from measured
 * text. plan_sheet runs these steps in order and fails only when sheet_skills finds a skill level
 * or modifier that is not a whole number.
 */
#include "output/sheet/SheetPlan.h"

#include "model/CharacterState.h"
#include "model/IntOr.h"
#include "model/MechaState.h"
#include "output/sheet/SheetLayout.h"
#include "rules/CostRules.h"
#include "rules/RuleTables.h"

#include <algorithm>
#include <cmath>

namespace zarn {

using namespace sheet;

namespace {

// A row count from a height: a figure that is a whole number of rows in exact
// millimetres must not lose a row to the rounding of the points conversion.
std::size_t rows_in(double height, double row)
{
    const double n = std::floor(height / row + 1e-9);
    // At least one row is returned, even when the height is zero or negative.
    return n < 1 ? 1 : static_cast<std::size_t>(n);
}

Result<std::int64_t> strict(const ObservableInt* cell, const char* what, const std::string& key)
{
    // A missing cell counts as 0, so a skill without a modifier cell has modifier 0.
    if (!cell)
        return std::int64_t{0};
    if (const auto value = cell->get())
        return *value;
    return Result<std::int64_t>::failure("The " + std::string(what) + " of the skill \"" + display_name(key)
        + "\" is not a whole number: \"" + cell->text() + "\"");
}

}  // namespace

std::vector<SheetRow> sheet_rows(const LevelledEntries& list, const std::string& formula_key)
{
    std::vector<SheetRow> rows;
    rows.reserve(list.size());
    const CompiledFormula* formula = attr_formula_for(formula_key);
    for (const auto& entry : list) {
        rows.push_back({item_display_name(*entry), whole_number_text(entry->level),
            figure_text(entry_cost(*entry, formula)), entry->desc.get()});
    }
    return rows;
}

Result<std::vector<SheetSkill>> sheet_skills(const CharacterState& state)
{
    const RuleTables& tables = rules();
    const Derived d = state.derived();
    const std::string& setting = state.skill_setting.get();
    const std::string lv = t("label_lv_col", "Lv");
    const std::string sp = t("pdf_sp", "SP");
    std::vector<SheetSkill> out;

    auto add_table = [&](const OrderedMap<SkillCosts>& table, const SkillCells<ObservableInt>& levels,
                         const SkillCells<ObservableInt>& mods, const SkillCells<ObservableText>& descs,
                         bool combat) -> Status {
        for (const auto& [key, costs] : table) {
            const auto* level_cell = levels.find(key);
            if (!level_cell)
                continue;
            const auto level = strict(level_cell->get(), "level", key);
            if (!level)
                return Status::failure(level.error());
            // A skill without a level cell, or with a level of 0 or less, is left off the sheet.
            if (*level <= 0)
                continue;
            const auto* mod_cell = mods.find(key);
            const auto mod = strict(mod_cell ? mod_cell->get() : nullptr, "modifier", key);
            if (!mod)
                return Status::failure(mod.error());
            const std::int64_t* per_level = costs.per_setting.find(setting);
            // Cost is level × the per-level cost of the current setting (0 when the setting is
            // missing), plus the modifier; level 3 at 2 per level with modifier −1 gives 5.
            NumberResult cost = mul(Number::integer(*level), Number::integer(per_level ? *per_level : 0));
            if (cost)
                cost = add(*cost, Number::integer(*mod));
            std::string line = display_name(key) + "  " + lv + std::to_string(*level) + "  ("
                + figure_text(cost) + " " + sp + ")";
            if (combat) {
                const bool attack = costs.is_attack;
                // Attack skills add their level to ACV, the rest to DCV; a failed base stays a
                // failure.
                const NumberResult& base = attack ? d.ACV : d.DCV;
                NumberResult total = base;
                if (total)
                    total = add(Number::integer(*level), *total);
                line += "  = " + figure_text(total) + " "
                    + (attack ? t("label_acv", "ACV") : t("label_dcv", "DCV"));
            }
            const auto* desc = descs.find(key);
            if (desc && !(*desc)->get().empty())
                line += "  \u2014 " + (*desc)->get();
            out.push_back({std::move(line), combat});
        }
        return ok_status();
    };

    // Combat skills come first in the list, then the other skills, each in its table's order.
    if (Status s =
            add_table(tables.COMBAT_SKILLS, state.combat_levels, state.combat_mods, state.combat_descs, true);
        !s)
        return Result<std::vector<SheetSkill>>::failure(s.error());
    if (Status s = add_table(tables.SKILLS, state.skill_levels, state.skill_mods, state.skill_descs, false);
        !s)
        return Result<std::vector<SheetSkill>>::failure(s.error());
    return out;
}

double weapon_table_estimate(std::size_t weapons)
{
    // 11 mm per weapon plus a 5 mm head and a 3 mm gap; 2 weapons give 27 + 3 = 30 mm.
    return (11.0 * static_cast<double>(weapons) + 5) * MM + 3 * MM;
}

double skills_block_estimate(std::size_t skills)
{
    if (skills == 0)
        return 0;
    // Skills stand two to a 4.5 mm row; 5 skills give 3 rows, so 13.5 + 6 = 19.5 mm.
    return std::ceil(static_cast<double>(skills) / 2) * 4.5 * MM + 6 * MM;
}

double mecha_block_estimate(std::size_t attributes, std::size_t defects, std::size_t weapons)
{
    // The taller of the attribute and defect columns, at least one row, plus one row for the
    // heading.
    const double r = static_cast<double>(std::max<std::size_t>({attributes, defects, 1}));
    return 8 * MM + 12 * MM + 2 * MM + 6 * MM + (r + 1) * 5 * MM + 2 * MM + 6 * MM
        + (9.0 * static_cast<double>(weapons) + 5) * MM + 3 * MM;
}

std::size_t page1_row_count(std::size_t weapons, std::size_t skills)
{
    // Starts from the content top and subtracts the fixed blocks above and below the attribute
    // columns; the rest is divided into 5 mm rows.
    double height = CONTENT_TOP;
    for (double mm : {14.0, 3.0, 16.0, 3.0, 6.0, 6.0})
        height -= mm * MM;
    height -= weapon_table_estimate(weapons);
    height -= 6 * MM;
    height -= skills_block_estimate(skills);
    height -= 6 * MM;
    height -= EQUIP_ALLOWANCE;
    height -= 4 * MM;
    return rows_in(height, ROW_H);
}

std::vector<std::vector<std::size_t>> group_mecha(const std::vector<double>& heights)
{
    std::vector<std::vector<std::size_t>> groups;
    double running = 0;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const double h = heights[i];
        // The first group counts 4 mm after its first mecha, while a later group starts from the
        // mecha's height alone; a mecha taller than the page space still gets a group of its own.
        if (groups.empty()) {
            groups.push_back({i});
            running = h + 4 * MM;
        } else if (running + h + 4 * MM <= MECHA_PAGE_SPACE + 1e-9) {
            groups.back().push_back(i);
            running += h + 4 * MM;
        } else {
            groups.push_back({i});
            running = h;
        }
    }
    return groups;
}

Result<SheetPlan> plan_sheet(const CharacterState& state)
{
    SheetPlan plan;
    plan.attributes = sheet_rows(*state.attributes, state.attr_formula.get());
    plan.defects = sheet_rows(*state.defects, "Default");
    auto skills = sheet_skills(state);
    if (!skills)
        return Result<SheetPlan>::failure(skills.error());
    plan.skills = std::move(*skills);
    // The page 1 row cap depends on both the weapon count and the number of listed skills.
    plan.page1_rows = page1_row_count(state.weapons->size(), plan.skills.size());
    std::vector<double> heights;
    for (const auto& mecha : state.mechas)
        heights.push_back(
            mecha_block_estimate(mecha->attributes->size(), mecha->defects->size(), mecha->weapons->size()));
    plan.mecha_groups = group_mecha(heights);
    return plan;
}

}  // namespace zarn
