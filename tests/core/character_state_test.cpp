/*
 * Checks the values a new CharacterState starts with and how it tracks changes: cells, list
 * entries, lists and mecha report edits to the owning character, which sets its unsaved flag and
 * calls its change callback once per edit. mark_clean resets the flag, long texts compare against
 * the text remembered there, and restore_entry puts an erased entry back without marking the
 * character. Skill cells are built from the rule tables in force when the state is created.
 */
#include "ModelFixtures.h"

#include "model/IntOr.h"
#include "model/MechaState.h"

using namespace zarn;
using namespace zarn::test;

TEST_F(ModelTest, NewCharacterValues)
{
    // The callback is counted to show that construction never calls it.
    int calls = 0;
    CharacterState state([&] { ++calls; });
    EXPECT_EQ(state.char_name.get(), "New Character");
    EXPECT_EQ(state.cp_total.get(), "20");
    EXPECT_EQ(state.sp_total.get(), "20");
    EXPECT_EQ(state.stat_formula.get(), "Default");
    EXPECT_EQ(state.attr_formula.get(), "Default");
    for (const ObservableText* stat : {&state.body, &state.mind, &state.soul})
        EXPECT_EQ(stat->get(), "1");
    for (const ObservableText* mod :
        {&state.hp_mod, &state.ep_mod, &state.acv_mod, &state.dcv_mod, &state.sv_mod})
        EXPECT_EQ(mod->get(), "0");
    EXPECT_EQ(state.skill_setting.get(), "Fantasy");
    // Three skill cells come from the rule tables, with Athletics first and each at 0.
    ASSERT_EQ(state.skill_levels.size(), 3u);
    EXPECT_EQ(state.skill_levels.at_index(0).first, "Athletics");
    EXPECT_EQ(state.combat_mods.size(), 2u);
    for (const auto& [key, cell] : state.skill_levels)
        EXPECT_EQ(cell->get(), 0);
    EXPECT_EQ(state.char_details.get(), "");
    EXPECT_FALSE(state.unsaved());
    EXPECT_EQ(calls, 0);
}

TEST_F(ModelTest, EveryWatchedCellMarksUnsavedAndCallsTheCallbackOnce)
{
    int calls = 0;
    CharacterState state([&] { ++calls; });
    // Each write runs on a clean state; setting sp_total to its current "20" still marks it, so
    // these cells do not compare values.
    std::vector<std::function<void()>> writes = {
        [&] { state.body.set("5"); }, [&] { state.char_name.set("Ann"); },
        [&] { state.skill_setting.set("Space"); }, [&] { state.skill_levels.find("Driving")->get()->set(2); },
        [&] { state.combat_descs.find("Melee Attack")->get()->set("sword"); },
        [&] { state.sp_total.set("20"); },  // unchanged value still counts
    };
    for (auto& write : writes) {
        state.mark_clean();
        calls = 0;
        write();
        EXPECT_TRUE(state.unsaved());
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(ModelTest, LongTextsMarkOnlyWhenDifferentFromLastSaved)
{
    int calls = 0;
    CharacterState state([&] { ++calls; });
    // For long texts the state keeps the text last saved, which is empty for a new character, and
    // marks the state only when a new text differs from it.
    state.char_details.set("");  // the saved text: no mark
    state.equip_notes.set("");
    EXPECT_FALSE(state.unsaved());
    EXPECT_EQ(calls, 0);
    state.char_details.set("tall");
    EXPECT_TRUE(state.unsaved());
    EXPECT_EQ(calls, 1);
    state.char_details.set("");  // changing it back never clears the flag
    EXPECT_TRUE(state.unsaved());

    state.equip_notes.set("rope");
    // mark_clean takes the current text as the new saved text.
    state.mark_clean();  // remembers "rope"
    EXPECT_FALSE(state.unsaved());
    calls = 0;
    state.equip_notes.set("rope");
    EXPECT_FALSE(state.unsaved());
    EXPECT_EQ(calls, 0);
    state.equip_notes.set("rope, torch");
    EXPECT_TRUE(state.unsaved());
}

TEST_F(ModelTest, ChangeCallbackIsReplaceableAndOwnerWatchersRunAfterTabOnes)
{
    std::vector<std::string> calls;
    CharacterState state([&] { calls.push_back("refresh"); });
    // This watcher sees the state still clean, so a cell's own watchers run before the owner marks
    // the state unsaved and calls its callback.
    state.char_name.add_watcher([&] { calls.push_back(state.unsaved() ? "tab:unsaved" : "tab:clean"); });
    state.char_name.set("Bea");
    EXPECT_EQ(calls, (std::vector<std::string>{"tab:clean", "refresh"}));
    // set_notify replaces the callback: an empty one silences updates during a bulk refill, and
    // with nullptr the unsaved flag is still set.
    state.set_notify([] {});  // bulk refill
    calls.clear();
    state.body.set("3");
    EXPECT_TRUE(calls.empty());
    state.set_notify(nullptr);  // no callback at all is safe too
    state.attributes->push_back(levelled("Armour", 1, "1"));
    EXPECT_TRUE(state.unsaved());
}

TEST_F(ModelTest, MechaCellsReportToTheOwner)
{
    int calls = 0;
    CharacterState state([&] { ++calls; });
    // new_mecha builds a mecha owned by this state; its cells report here even though it is never
    // pushed into mechas.
    auto mecha = state.new_mecha();
    EXPECT_EQ(mecha->name.get(), "New Mecha");
    EXPECT_EQ(mecha->mp_total.get(), "40");
    EXPECT_EQ(mecha->details.get(), "");
    for (ObservableText* cell : {&mecha->name, &mecha->mp_total, &mecha->details}) {
        state.mark_clean();
        calls = 0;
        cell->set("x");
        EXPECT_TRUE(state.unsaved());
        EXPECT_EQ(calls, 1);
    }
}

namespace {

// Collects entry names in order, for comparing list contents.
std::vector<std::string> names(const LevelledEntries& list)
{
    std::vector<std::string> out;
    for (const auto& e : list)
        out.push_back(e->name);
    return out;
}

}  // namespace

// Every change of a list, of the cells inside its entries, and of the mecha and
// their lists marks the character unsaved and calls the change callback once.
TEST_F(ModelTest, ListsAndMechaReportTheirChangesToTheCharacter)
{
    int calls = 0;
    CharacterState state([&] { ++calls; });
    state.attributes->push_back(levelled("Armour", 1, "1"));
    state.attributes->push_back(levelled("Flight", 4, "1"));
    state.weapons->push_back(weapon("1"));
    auto mecha = state.new_mecha();
    state.mechas.push_back(mecha);
    mecha->defects->push_back(levelled("Slow", 1, "1"));
    // Each change runs from a clean state and must mark it and call back exactly once;
    // entry_changed is how an in-place edit of a weapon's advantages is reported.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"append", [&] { state.defects->push_back(levelled("Dull", 1, "1")); }},
        {"insert", [&] { state.attributes->insert(0, levelled("Tough", 1, "1")); }},
        {"move", [&] { state.attributes->move(0, 2); }},
        {"erase", [&] { (void)state.attributes->erase(0); }},
        {"level", [&] { (*state.attributes)[0]->level.set("3"); }},
        {"description", [&] { (*state.attributes)[0]->desc.set("wings"); }},
        {"weapon name", [&] { (*state.weapons)[0]->name.set("Club"); }},
        {"gear", [&] { (*state.weapons)[0]->gear.set(true); }},
        {"advantages in place", [&] { state.weapons->entry_changed(); }},
        {"clear", [&] { state.weapons->clear(); }},
        {"new mecha", [&] { state.mechas.push_back(state.new_mecha()); }},
        {"mecha's entry", [&] { (*mecha->defects)[0]->modifier.set("2"); }},
        {"mecha's list", [&] { (void)mecha->defects->erase(0); }},
        {"closed mecha", [&] { (void)state.mechas.erase(1); }},
    };
    for (const auto& [what, change] : changes) {
        state.mark_clean();
        calls = 0;
        change();
        EXPECT_TRUE(state.unsaved()) << what;
        EXPECT_EQ(calls, 1) << what;
    }
    // A moved entry keeps reporting; a removed one no longer does.
    const LevelledEntryPtr removed = state.attributes->erase(0);
    state.mark_clean();
    removed->level.set("7");
    EXPECT_FALSE(state.unsaved());
    (*state.attributes)[0]->level.set("2");
    EXPECT_TRUE(state.unsaved());
}

// Undoing a deletion puts the entry back without marking the character; an entry
// of a mecha that is gone has no list to go back to.
TEST_F(ModelTest, RestoringAnEntryKeepsTheUnsavedFlag)
{
    int calls = 0;
    CharacterState state([&] { ++calls; });
    for (const char* name : {"Armour", "Flight", "Tough"})
        state.defects->push_back(levelled(name, 1, "1"));
    // After Tough (index 2) and Armour are erased only Flight is left, so index 2 lies past the
    // end.
    const LevelledEntryPtr tough = state.defects->erase(2);
    (void)state.defects->erase(0);
    state.mark_clean();
    calls = 0;
    // restore_entry appends at an index past the end, returns true and calls the callback once but
    // keeps the clean flag.
    EXPECT_TRUE(state.restore_entry(*state.defects, 2, tough));  // past the end: appended
    EXPECT_EQ(names(*state.defects), (std::vector<std::string>{"Flight", "Tough"}));
    EXPECT_FALSE(state.unsaved());
    EXPECT_EQ(calls, 1);
    // Later changes mark it again.
    tough->level.set("2");
    EXPECT_TRUE(state.unsaved());

    auto mecha = state.new_mecha();
    state.mechas.push_back(mecha);
    mecha->weapons->push_back(weapon("2"));
    const WeaponEntryPtr gun = mecha->weapons->erase(0);
    // holds_list tells whether a list still belongs to this character or to one of its mecha.
    EXPECT_TRUE(state.holds_list(mecha->weapons.get()));
    EXPECT_TRUE(state.restore_entry(*mecha->weapons, 0, gun));
    EXPECT_EQ(mecha->weapons->size(), 1u);
    (void)mecha->weapons->erase(0);
    const WeaponEntriesPtr closed_list = mecha->weapons;
    state.mechas.clear();
    EXPECT_FALSE(state.holds_list(closed_list.get()));
    // Once the mecha is cleared away its list is no longer held, so restore_entry returns false
    // and leaves the list empty.
    EXPECT_FALSE(state.restore_entry(*closed_list, 0, gun));
    EXPECT_TRUE(closed_list->empty());
}

TEST_F(ModelTest, SkillCellsFollowTheTablesInForceAtCreation)
{
    CharacterState state;
    // Copies the tables, adds a fourth skill and installs the copy with set_rules.
    RuleTables tables = rules();
    tables.SKILLS.set("Swimming", SkillCosts{});
    set_rules(std::move(tables));
    CharacterState later;
    // The earlier state keeps its three cells, while one built afterwards has four.
    EXPECT_EQ(state.skill_levels.size(), 3u);  // never re-created
    EXPECT_EQ(later.skill_levels.size(), 4u);
}
