#pragma once
// What the sheet shows, worked out before anything is drawn: the attribute and
// defect rows, the bought skills, and the page plan made from the height estimates
// (rows on page 1, the mecha grouped into pages). Where the content turns out taller
// than the estimates, the drawing continues it on continuation pages.

#include "model/EntryList.h"
#include "util/Result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zarn {

class CharacterState;

// One line of an attribute or defect table: display name, level, figure, notes.
struct SheetRow {
    std::string name;
    std::string level;
    std::string figure;
    std::string desc;
};

struct SheetSkill {
    std::string line;
    bool combat = false;
};

struct SheetPlan {
    std::vector<SheetRow> attributes;
    std::vector<SheetRow> defects;
    std::vector<SheetSkill> skills;  // combat skills first, then skills
    // At most this many attribute rows, and separately defect rows, on page 1; the
    // rest continue on the next page.
    std::size_t page1_rows = 0;
    std::vector<std::vector<std::size_t>> mecha_groups;  // mecha indexes; each group starts a page
};

// Rows of a levelled list: attributes priced under `formula_key`, defects (refunds)
// under "Default"; the figure is shown as a plain number either way.
std::vector<SheetRow> sheet_rows(const LevelledEntries& list, const std::string& formula_key);

// Fails when a skill or combat-skill level or modifier holds no whole number.
Result<std::vector<SheetSkill>> sheet_skills(const CharacterState& state);

// Estimated heights (points) that the plan works with.
double weapon_table_estimate(std::size_t weapons);
double skills_block_estimate(std::size_t skills);
double mecha_block_estimate(std::size_t attributes, std::size_t defects, std::size_t weapons);
std::size_t page1_row_count(std::size_t weapons, std::size_t skills);
std::vector<std::vector<std::size_t>> group_mecha(const std::vector<double>& heights);

Result<SheetPlan> plan_sheet(const CharacterState& state);

}  // namespace zarn
