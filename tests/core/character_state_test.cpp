#include "ModelFixtures.h"

#include "model/IntOr.h"
#include "model/MechaState.h"

using namespace zarn;
using namespace zarn::test;

TEST_F(ModelTest, NewCharacterValues)
{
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
    ASSERT_EQ(state.skill_levels.size(), 3u);
    EXPECT_EQ(state.skill_levels.at_index(0).first, "Athletics");
    EXPECT_EQ(state.combat_mods.size(), 2u);
    for (const auto& [key, cell] : state.skill_levels)
        EXPECT_EQ(cell->get(), 0);
    EXPECT_EQ(state.char_details.get(), "");
    EXPECT_FALSE(state.unsaved());
    EXPECT_EQ(state.undo_count(), 0u);
    EXPECT_EQ(calls, 0);
}

TEST_F(ModelTest, EveryWatchedCellMarksUnsavedAndCallsTheCallbackOnce)
{
    int calls = 0;
    CharacterState state([&] { ++calls; });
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
    state.char_name.add_watcher([&] { calls.push_back(state.unsaved() ? "tab:unsaved" : "tab:clean"); });
    state.char_name.set("Bea");
    EXPECT_EQ(calls, (std::vector<std::string>{"tab:clean", "refresh"}));
    state.set_notify([] {});  // bulk refill
    calls.clear();
    state.body.set("3");
    EXPECT_TRUE(calls.empty());
    state.set_notify(nullptr);  // no callback at all is safe too
    state._on_var();
    EXPECT_TRUE(state.unsaved());
}

TEST_F(ModelTest, MechaCellsReportToTheOwner)
{
    int calls = 0;
    CharacterState state([&] { ++calls; });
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

std::vector<std::string> names(const LevelledList& list)
{
    std::vector<std::string> out;
    for (const auto& e : list)
        out.push_back(e->name);
    return out;
}

// What a list editor does when the player deletes entry `pos`.
void delete_at(CharacterState& state, const LevelledListPtr& list, std::size_t pos)
{
    state.push_undo(list, pos, (*list)[pos]);
    list->erase(pos);
}

}  // namespace

TEST_F(ModelTest, UndoRestoresDeletionsInReverseOrder)
{
    CharacterState state;
    for (const char* name : {"Armour", "Flight", "Tough"})
        state.attributes->push_back(levelled(name, 1, "1"));
    state.mark_clean();
    delete_at(state, state.attributes, 2);
    delete_at(state, state.attributes, 0);
    EXPECT_EQ(names(*state.attributes), (std::vector<std::string>{"Flight"}));
    EXPECT_TRUE(state.pop_undo());
    EXPECT_TRUE(state.pop_undo());
    EXPECT_EQ(names(*state.attributes), (std::vector<std::string>{"Armour", "Flight", "Tough"}));
    EXPECT_FALSE(state.pop_undo());
    EXPECT_FALSE(state.unsaved());  // pop_undo leaves the flag alone
}

TEST_F(ModelTest, UndoHistoryKeepsTheLatestTwenty)
{
    CharacterState state;
    for (int i = 0; i < 21; ++i)
        state.weapons->push_back(weapon(std::to_string(i)));
    for (int i = 0; i < 21; ++i) {
        state.push_undo(state.weapons, 0, (*state.weapons)[0]);
        state.weapons->erase(0);
    }
    EXPECT_EQ(state.undo_count(), CharacterState::UNDO_LIMIT);
    int restored = 0;
    while (state.pop_undo())
        ++restored;
    EXPECT_EQ(restored, 20);
    ASSERT_EQ(state.weapons->size(), 20u);
    EXPECT_EQ((*state.weapons)[0]->level.get(), "1");  // the oldest deletion is gone
    EXPECT_EQ((*state.weapons)[19]->level.get(), "20");
}

TEST_F(ModelTest, UndoIntoAListThatShrankAppends)
{
    CharacterState state;
    for (const char* name : {"Armour", "Flight", "Tough"})
        state.defects->push_back(levelled(name, 1, "1"));
    delete_at(state, state.defects, 2);
    state.defects->erase(0);  // removed without history
    state.defects->erase(0);
    EXPECT_TRUE(state.pop_undo());
    EXPECT_EQ(names(*state.defects), (std::vector<std::string>{"Tough"}));
}

TEST_F(ModelTest, UndoOfAClosedMechaIsDroppedAtItsTurn)
{
    CharacterState state;
    state.attributes->push_back(levelled("Armour", 1, "1"));
    auto mecha = state.new_mecha();
    state.mechas.push_back(mecha);
    mecha->attributes->push_back(levelled("Hull Plating", 2, "1"));

    delete_at(state, state.attributes, 0);
    delete_at(state, mecha->attributes, 0);
    auto editor_copy = mecha->attributes;  // an editor may still hold the list
    state.mechas.clear();  // the mecha is closed
    mecha.reset();

    EXPECT_TRUE(state.pop_undo());  // used up, nothing visible
    EXPECT_TRUE(editor_copy->empty());
    EXPECT_TRUE(state.attributes->empty());
    EXPECT_TRUE(state.pop_undo());  // the deletion before it comes back
    EXPECT_EQ(names(*state.attributes), (std::vector<std::string>{"Armour"}));
    EXPECT_FALSE(state.pop_undo());
}

TEST_F(ModelTest, UndoOfALiveMechaRestoresIntoIt)
{
    CharacterState state;
    auto mecha = state.new_mecha();
    state.mechas.push_back(mecha);
    mecha->weapons->push_back(weapon("2"));
    state.push_undo(mecha->weapons, 0, (*mecha->weapons)[0]);
    mecha->weapons->erase(0);
    EXPECT_TRUE(state.pop_undo());
    ASSERT_EQ(mecha->weapons->size(), 1u);
    EXPECT_EQ((*mecha->weapons)[0]->level.get(), "2");
}

TEST_F(ModelTest, SkillCellsFollowTheTablesInForceAtCreation)
{
    CharacterState state;
    RuleTables tables = rules();
    tables.SKILLS.set("Swimming", SkillCosts{});
    set_rules(std::move(tables));
    CharacterState later;
    EXPECT_EQ(state.skill_levels.size(), 3u);  // never re-created
    EXPECT_EQ(later.skill_levels.size(), 4u);
}
