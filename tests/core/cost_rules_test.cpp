/*
 * Checks the cost and figure rules: derived figures from stats, attributes and defects, the cost
 * of attributes, weapons and skills under named formulas, CP, SP and MP totals, and mecha HP.
 * Figures are Number results compared as text, and levels and stats are read through int_or, so
 * unreadable text counts as 0. A failing formula, or an integer too wide for the formula language,
 * makes only the affected figure an error, which figure_text shows as "ERR". Unknown formula names
 * fall back to Default, and the table rows carry expected figures worked from the test rule
 * tables.
 */
#include "ModelFixtures.h"

#include "model/IntOr.h"
#include "model/MechaState.h"
#include "rules/CostRules.h"
#include "rules/RuleTables.h"

using namespace zarn;
using namespace zarn::test;

namespace {

// One table row: stat texts, attribute and defect name and level pairs, and the expected derived
// figures as text.
struct DerivedCase {
    const char* what;
    const char *body, *mind, *soul, *acv_mod;
    std::vector<std::pair<const char*, const char*>> attributes;  // name, level
    std::vector<std::pair<const char*, const char*>> defects;
    const char *acv, *dcv, *hp, *ep, *sv, *sp_bonus;
};

// Expected values follow ACV = floor((Body + Mind + Soul) / 3), DCV = ACV - 2, HP = (Body + Soul)
// x 5, EP = (Mind + Soul) x 5 and SV = floor(HP / 5); stats at 1 give 1, -1, 10, 10 and 2, and
// acv_mod 2 lifts ACV and DCV to 6 and 4.
const DerivedCase DERIVED_CASES[] = {
    {"new character", "1", "1", "1", "0", {}, {}, "1", "-1", "10", "10", "2", "0"},
    {"stats at 4", "4", "4", "4", "0", {}, {}, "4", "2", "40", "40", "8", "0"},
    {"uneven stats", "5", "3", "3", "0", {}, {}, "3", "1", "40", "30", "8", "0"},
    {"acv_mod raises DCV too", "4", "4", "4", "2", {}, {}, "6", "4", "40", "40", "8", "0"},
    {"ACV bonus does not", "4", "4", "4", "0", {{"Quick", "2"}}, {}, "6", "2", "40", "40", "8", "0"},
    {"CV raises both", "4", "4", "4", "0", {{"Combat Mastery", "1"}}, {}, "5", "3", "40", "40", "8", "0"},
    {"HP attribute feeds SV", "4", "4", "4", "0", {{"Tough", "2"}}, {}, "4", "2", "60", "40", "12", "0"},
    {"unreadable stat is 0", "abc", "4", "4", "0", {}, {}, "2", "0", "20", "40", "4", "0"},
    {"negative sum floors", "-4", "0", "0", "0", {}, {}, "-2", "-4", "-20", "0", "-4", "0"},
    {"defects subtract", "4", "4", "4", "0", {}, {{"Frail", "2"}, {"Clumsy", "1"}, {"Dull", "3"}}, "4", "1",
        "30", "40", "6", "-6"},
    {"SP and keys without modifier", "1", "1", "1", "0", {{"Genius", "2"}, {"Odd", "5"}, {"Flight", "3"}}, {},
        "1", "-1", "10", "10", "2", "6"},
    {"fractional per_level", "1", "1", "1", "0", {{"Half Step", "3"}}, {}, "1", "-1", "10", "11.5", "2", "0"},
    {"level read with int_or", "1", "1", "1", "0", {{"Tough", "x"}, {"Tough", "1_0"}}, {}, "1", "-1", "110",
        "10", "22", "0"},
};

}  // namespace

class DerivedTable : public ModelTest, public ::testing::WithParamInterface<DerivedCase> { };

TEST_P(DerivedTable, ComputesTheRecord)
{
    const DerivedCase& c = GetParam();
    CharacterState state;
    state.body.set(c.body);
    state.mind.set(c.mind);
    state.soul.set(c.soul);
    state.acv_mod.set(c.acv_mod);
    for (const auto& [name, level] : c.attributes)
        state.attributes->push_back(levelled(name, 1, level));
    for (const auto& [name, level] : c.defects)
        state.defects->push_back(levelled(name, 1, level));
    // From the rows: Quick 2 adds 2 to ACV only, Combat Mastery 1 adds 1 to both CVs, Tough adds
    // 10 HP per level, Frail 2 takes 10 HP, Clumsy 1 takes 1 DCV, Genius gives 3 SP and Dull takes
    // 2 SP per level, and Half Step gives 0.5 EP per level; Body -4 with the rest at 0 gives ACV
    // -2 because the division floors.
    const Derived d = state.derived();
    EXPECT_EQ(text(d.ACV), c.acv);
    EXPECT_EQ(text(d.DCV), c.dcv);
    EXPECT_EQ(text(d.HP), c.hp);
    EXPECT_EQ(text(d.EP), c.ep);
    EXPECT_EQ(text(d.SV), c.sv);
    EXPECT_EQ(text(d.SP_bonus), c.sp_bonus);
    // int_or reads "x" as 0 and "1_0" as 10, so the two Tough rows add 100 HP: 110, and SV 22.
    EXPECT_EQ(text(d.Body), std::to_string(int_or(state.body)));
}

// The label becomes the test name with each non-alphanumeric character turned into an underscore,
// since gtest names allow only letters, digits and underscores; the unsigned char cast keeps
// isalnum defined for any byte.
INSTANTIATE_TEST_SUITE_P(Cases, DerivedTable, ::testing::ValuesIn(DERIVED_CASES), [](const auto& info) {
    std::string name = info.param.what;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

TEST_F(ModelTest, HandModifiersAndSpBudget)
{
    CharacterState state;
    for (ObservableText* stat : {&state.body, &state.mind, &state.soul})
        stat->set("4");
    state.hp_mod.set("3");
    state.ep_mod.set("-2");
    state.dcv_mod.set("1");
    state.sv_mod.set("2");
    state.sp_total.set("25");
    state.attributes->push_back(levelled("Genius", 1, "2"));
    state.defects->push_back(levelled("Dull", 1, "1"));
    const Derived d = state.derived();
    // HP 40 + 3 = 43, EP 40 - 2 = 38 and DCV 2 + 1 = 3; SV is taken from the modified HP.
    EXPECT_EQ(text(d.HP), "43");
    EXPECT_EQ(text(d.EP), "38");
    EXPECT_EQ(text(d.DCV), "3");
    EXPECT_EQ(text(d.SV), "10");  // floor(43 / 5) + 2
    // Effective SP is 25 plus Genius 2 at 3 per level minus Dull 1 at 2: 25 + 6 - 2 = 29; passing
    // a precomputed Derived gives the same as letting the call compute one.
    EXPECT_EQ(text(state.sp_total_effective(&d)), "29");
    EXPECT_EQ(text(state.sp_total_effective()), "29");
}

TEST_F(ModelTest, AttrCostLevelsFormulasAndFallbacks)
{
    struct Case {
        std::int64_t base, level;
        const char* formula;
        const char* expected;
    };
    // Default is base x level (3 x 2 = 6), Double twice that, and Half half of it (3 x 3 / 2 =
    // 4.5); an unknown name falls back to Default, and a level of 0 or below costs 0 even under
    // Broken.
    const Case cases[] = {
        {3, 2, "Default", "6"},
        {3, 2, "Double", "12"},
        {3, 3, "Half", "4.5"},
        {3, 2, "Gone", "6"},
        {3, 0, "Broken", "0"},
        {3, -4, "Broken", "0"},
        {3, 0, "Default", "0"},
        {5, 3, "Broken", "2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(attr_cost(Number::integer(c.base), c.level, c.formula)), c.expected)
            << c.base << " x " << c.level << " under " << c.formula;
    // Evaluation failures come back as errors, never as a crash.
    const auto failed = attr_cost(Number::integer(3), 1, "Broken");
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(figure_text(failed), "ERR");
}

namespace {

// One weapon row: level text, gear flag, advantage and defect refs, modifier, and the expected
// cost and damage.
struct WeaponCase {
    const char* what;
    const char* level;
    bool gear;
    Refs advantages, defects;
    const char* modifier;
    const char *cost, *damage;
};

const WeaponCase WEAPON_CASES[] = {
    {"plain level 3", "3", false, {}, {}, "0", "12", "45"},
    {"modifier adds to cost only", "3", false, {}, {}, "2", "14", "45"},
    {"advantage lowers damage not cost", "3", false, {{"Accurate", 1}}, {}, "0", "12", "30"},
    {"net level below zero", "1", false, {{"Heavy", 1}, {"Accurate", 1}}, {}, "0", "4", "0"},
    {"defect weight raises damage", "2", false, {}, {{"Slow", 1}}, "0", "8", "45"},
    {"Devastating capped at 3, weight counted 5 times", "6", false, {{"Devastating", 5}}, {}, "0", "27",
        "27"},
    {"gear with Devastating 2", "2", true, {{"Devastating", 2}}, {}, "1", "1", "2"},
    {"same weapon not gear", "3", false, {{"Devastating", 2}}, {}, "1", "15", "23"},
    {"gear Ineffective 3 at net 0", "0", true, {{"Heavy", 1}, {"Accurate", 1}}, {{"Ineffective", 3}}, "0",
        "0", "0"},
    {"gear Ineffective lowers damage", "0", true, {}, {{"Ineffective", 3}}, "2", "2", "12"},
    {"only the first Devastating counts", "3", false, {{"Devastating", 1}, {"Devastating", 2}}, {}, "0", "13",
        "4"},
    {"unknown advantage weighs 1", "3", false, {{"Nonesuch", 2}}, {}, "0", "12", "15"},
    {"fractional weight", "3", false, {{"Spread", 3}}, {}, "0", "12", "22.5"},
    {"negative Ineffective level", "2", false, {}, {{"Ineffective", -2}}, "0", "10", "8"},
    {"level 0 costs nothing", "0", false, {}, {}, "0", "0", "0"},
    {"unreadable level", "two", false, {}, {}, "1", "1", "0"},
};

}  // namespace

class WeaponTable : public ModelTest, public ::testing::WithParamInterface<WeaponCase> { };

TEST_P(WeaponTable, CostAndDamage)
{
    const WeaponCase& c = GetParam();
    auto w = weapon(c.level, c.gear, c.advantages, c.defects, c.modifier);
    const std::int64_t level = int_or(w->level);
    // Without gear, cost is 4 x level + modifier, plus the capped Devastating level: level 3 costs
    // 12, a modifier of 2 makes it 14, and level 6 with Devastating 5 costs 24 + 3 = 27;
    // unreadable "two" reads as 0 and leaves only the modifier 1.
    EXPECT_EQ(text(weapon_cost(*w, level, int_or(w->modifier), "Default")), c.cost) << c.what;
    // Damage is 15 x net level, where net = level - advantage weight + defect weight: Accurate 1
    // gives 3 - 1 = 2 and 30, Slow 1 gives 2 + 1 = 3 and 45, Nonesuch 2 weighs 2 and gives 15,
    // Spread 3 weighs 1.5 and gives 22.5, and Heavy plus Accurate at level 1 give 1 - 3, where
    // damage stops at 0.
    EXPECT_EQ(text(weapon_damage(*w, level)), c.damage) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, WeaponTable, ::testing::ValuesIn(WEAPON_CASES));

TEST_F(ModelTest, WeightsAndCappedLevels)
{
    auto w = weapon(
        "1", false, {{"Devastating", 5}, {"Heavy", 2}, {"Unknown", 3}}, {{"Ineffective", 4}, {"Slow", 1}});
    // Devastating 5 weighs 5, Heavy 2 weighs 4 and the unknown advantage 3 weighs 3, giving 12;
    // both defects weigh 1 per level, giving 5.
    EXPECT_EQ(text(weap_adv_weight(w->advantages)), "12");  // 5 + 2*2 + 3
    EXPECT_EQ(text(weap_def_weight(w->defects)), "5");
    // The Devastating and Ineffective levels are capped at 3, and with no advantages the
    // Devastating level is 0.
    EXPECT_EQ(_devastating_level(*w).text(), "3");
    EXPECT_EQ(_ineffective_level(*w).text(), "3");
    w->advantages.clear();
    EXPECT_EQ(_devastating_level(*w).text(), "0");
    EXPECT_EQ(text(weap_adv_weight(w->advantages)), "0");
}

TEST_F(ModelTest, CpSpentAddsStatsItemsWeaponsAndRefundsDefects)
{
    CharacterState state;  // stats 1: 3 x (1 * 5)
    EXPECT_EQ(text(state.cp_spent()), "15");
    state.attributes->push_back(levelled("Armour", 2, "3", "1"));  // 6 + 1
    state.weapons->push_back(weapon("2"));  // 8
    state.defects->push_back(levelled("Frail", 1, "2", "1"));  // refund 2 + 1
    // 15 + 7 + 8 - 3 = 27; the defect is refunded as base x level + modifier.
    EXPECT_EQ(text(state.cp_spent()), "27");

    state.attr_formula.set("Double");  // attributes and weapons double, defects stay on Default
    // Double gives Armour 12 + 1 and the weapon 16 while the refund stays 3: 15 + 13 + 16 - 3 =
    // 41, with the modifier not doubled.
    EXPECT_EQ(text(state.cp_spent()), "41");
    state.attr_formula.set("No Longer There");
    EXPECT_EQ(text(state.cp_spent()), "27");

    state.stat_formula.set("Cheap");
    // Cheap costs 2 per stat level, so the stats drop from 15 to 6: 27 - 9 = 18.
    EXPECT_EQ(text(state.cp_spent()), "18");
    state.stat_formula.set("Gone");  // falls back to Default
    EXPECT_EQ(text(state.cp_spent()), "27");
}

TEST_F(ModelTest, FiguresReadWholeNumbersBeyond64BitsExactly)
{
    CharacterState state;
    state.body.set("30000000000000000000");  // 5 x 3e19 + 5 + 5
    EXPECT_EQ(text(state.cp_spent()), "150000000000000000010");
    EXPECT_EQ(text(state.derived().Body), "30000000000000000000");
    // HP is (Body + Soul) x 5 = 150000000000000000005.
    EXPECT_EQ(text(state.derived().HP), "150000000000000000005");
    state.body.set("1");
    state.attributes->push_back(levelled("Armour", 2, "20000000000000000000", "0"));
    EXPECT_EQ(text(state.cp_spent()), "40000000000000000015");  // Default: base_cost x level
    // Beyond the formula language's integer limit: a failed figure, never a wrong one.
    state.body.set("1" + std::string(2000, '0'));
    EXPECT_FALSE(state.cp_spent().ok());
    EXPECT_EQ(figure_text(state.derived().HP), "ERR");
}

TEST_F(ModelTest, OneEntrysFiguresReadWholeNumbersBeyond64BitsExactly)
{
    // attr_formula_for gives the compiled Default formula, which entry_cost and weapon_cost take
    // directly.
    const CompiledFormula* linear = attr_formula_for("Default");
    auto entry = levelled("Armour", 2, "20000000000000000000", "30000000000000000000");
    // 2 x 2e19 + 3e19 = 7e19; the modifier is added unscaled.
    EXPECT_EQ(text(entry_cost(*entry, linear)), "70000000000000000000");
    EXPECT_EQ(whole_number_text(entry->level), "20000000000000000000");
    auto gun = weapon("20000000000000000000");
    EXPECT_EQ(text(weapon_cost(*gun, linear)), "80000000000000000000");  // 4 x level
    EXPECT_EQ(text(weapon_damage(*gun)), "300000000000000000000");  // 15 x level
    // Too wide for the formula language: the row shows the error mark.
    entry->level.set("9" + std::string(2000, '9'));
    gun->modifier.set(entry->level.get());
    EXPECT_EQ(figure_text(entry_cost(*entry, linear)), "ERR");
    // whole_number_text shows "ERR" for a level too wide to read and "0" for text that is no
    // number.
    EXPECT_EQ(whole_number_text(entry->level), "ERR");
    EXPECT_EQ(figure_text(weapon_cost(*gun, linear)), "ERR");
    // Text that is no whole number still counts as 0.
    entry->level.set("abc");
    EXPECT_EQ(text(entry_cost(*entry, linear)), "30000000000000000000");
    EXPECT_EQ(whole_number_text(entry->level), "0");
}

TEST_F(ModelTest, StatFormulaFallsBackToTheFirstWithoutDefault)
{
    // Builds a copy of the tables whose only stat formula is Cheap, with no default formula set.
    RuleTables tables = rules();
    OrderedMap<FormulaPtr> stat_formulas;
    stat_formulas.set("Cheap", *tables.STAT_FORMULAS.find("Cheap"));
    tables.STAT_FORMULAS = std::move(stat_formulas);
    tables._formula_default = nullptr;
    set_rules(std::move(tables));
    CharacterState state;
    // With no Default, the first formula, Cheap at 2 per level, is used: three stats at 1 cost 6,
    // and asking for Default at level 4 gives 8.
    EXPECT_EQ(text(state.cp_spent()), "6");
    EXPECT_EQ(text(stat_cost("Default", 4)), "8");
}

TEST_F(ModelTest, FailingFormulaMakesOnlyItsFiguresErrors)
{
    CharacterState state;
    state.attr_formula.set("Broken");
    state.attributes->push_back(levelled("Armour", 2, "1"));
    const auto spent = state.cp_spent();
    ASSERT_FALSE(spent.ok());
    EXPECT_FALSE(spent.error().empty());
    EXPECT_EQ(figure_text(spent), "ERR");
    // Only the CP figure fails; HP and SP spent still compute.
    EXPECT_EQ(text(state.derived().HP), "10");
    EXPECT_EQ(text(state.sp_spent()), "0");
    // Level 0 evaluates nothing, so the figure is whole again.
    state.attributes->at(0)->level.set("0");
    // 15 is the cost of the three stats alone.
    EXPECT_EQ(text(state.cp_spent()), "15");
}

TEST_F(ModelTest, SpSpentBySettingLevelsAndModifiers)
{
    struct Case {
        const char* setting;
        const char *athletics_level, *athletics_mod, *driving_level, *melee_level, *melee_mod;
        const char* expected;
    };
    // Per level, Athletics costs 2 under Fantasy and 3 under Space, and Driving 2 and Melee Attack
    // 3 under Space; a modifier counts only while its skill's level is above 0, so Athletics at -1
    // drops its 9 and the unknown setting leaves only the modifiers 1 + 2.
    const Case cases[] = {
        {"Fantasy", "0", "5", "0", "0", "0", "0"},  // level 0: modifier ignored
        {"Fantasy", "2", "-1", "0", "0", "0", "3"},  // 2 x 2 - 1
        {"Space", "2", "-1", "0", "0", "0", "5"},  // 2 x 3 - 1
        {"Space", "2", "0", "1", "1", "2", "13"},  // 6 + 2 + 3 + 2
        {"Nowhere", "2", "1", "3", "1", "2", "3"},  // costs 0: modifiers only
        {"Fantasy", "-1", "9", "1", "0", "0", "1"},
    };
    for (const Case& c : cases) {
        CharacterState state;
        state.skill_setting.set(c.setting);
        state.skill_levels.find("Athletics")->get()->set_text(c.athletics_level);
        state.skill_mods.find("Athletics")->get()->set_text(c.athletics_mod);
        state.skill_levels.find("Driving")->get()->set_text(c.driving_level);
        state.combat_levels.find("Melee Attack")->get()->set_text(c.melee_level);
        state.combat_mods.find("Melee Attack")->get()->set_text(c.melee_mod);
        EXPECT_EQ(text(state.sp_spent()), c.expected) << c.setting << " " << c.athletics_level;
    }
    CharacterState state;
    // Empty text reads as level 0, so the modifier 4 is ignored.
    state.skill_levels.find("Athletics")->get()->set_text("");  // emptied spin box
    state.skill_mods.find("Athletics")->get()->set_text("4");
    EXPECT_EQ(text(state.sp_spent()), "0");
}

TEST_F(ModelTest, MechaMpAndHp)
{
    CharacterState owner;
    auto mecha = owner.new_mecha();
    // A new mecha starts with nothing spent and HP 40.
    EXPECT_EQ(text(mecha->mp_spent()), "0");
    EXPECT_EQ(text(mecha_hp(*mecha)), "40");

    mecha->attributes->push_back(levelled("Hull Plating", 2, "2", "1"));  // 4 + 1, HP +40
    mecha->attributes->push_back(levelled("Tough", 1, "1"));  // 1, HP +10
    mecha->attributes->push_back(levelled("Quick", 2, "1"));  // 2, not HP
    mecha->weapons->push_back(weapon("1"));  // 4
    mecha->defects->push_back(levelled("Leaky", 1, "1"));  // refund 1, HP -10
    mecha->defects->push_back(levelled("Clumsy", 2, "1"));  // refund 2
    // Default gives 5 + 1 + 2 + 4 - 1 - 2 = 9; Double gives 9 + 2 + 4 + 8 - 3 = 20; an unknown
    // name falls back to Default.
    EXPECT_EQ(text(mecha->mp_spent("Default")), "9");
    EXPECT_EQ(text(mecha->mp_spent("Double")), "20");  // defects stay on Default
    EXPECT_EQ(text(mecha->mp_spent("Unknown")), "9");
    // HP is 40 + 40 (Hull Plating, 20 per level) + 10 (Tough) - 10 (Leaky) = 80.
    EXPECT_EQ(text(mecha_hp(*mecha)), "80");
    // The owner's stats play no part.
    owner.body.set("9");
    EXPECT_EQ(text(mecha_hp(*mecha)), "80");
}
