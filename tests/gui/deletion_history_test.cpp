// The deletion history of a character: undo puts entries back where they were,
// newest first, at most the last twenty; redo deletes them again; a deletion from a
// mecha that is gone is used up without a visible change. Driven through the
// commands the list editors push, without widgets.

#include "history/DeleteEntryCommand.h"
#include "history/DeleteWeaponCommand.h"
#include "history/DeletionHistory.h"
#include "model/CharacterState.h"
#include "model/MechaState.h"

#include <nlohmann/json.hpp>

#include <QTest>

#include <string>
#include <vector>

using namespace zarn;

namespace {

LevelledEntryPtr levelled(const char* name)
{
    return std::make_shared<LevelledEntry>(name, Number::integer(1));
}

std::vector<std::string> names(const LevelledEntries& list)
{
    std::vector<std::string> out;
    for (const auto& entry : list)
        out.push_back(entry->name);
    return out;
}

using Names = std::vector<std::string>;

}  // namespace

class DeletionHistoryTest : public QObject {
    Q_OBJECT

private slots:
    void undo_restores_deletions_newest_first_without_marking()
    {
        CharacterState state;
        DeletionHistory history;
        for (const char* name : {"Armour", "Flight", "Tough"})
            state.attributes->push_back(levelled(name));
        state.mark_clean();
        history.push(new DeleteEntryCommand(state, state.attributes, 2));
        history.push(new DeleteEntryCommand(state, state.attributes, 0));
        QCOMPARE(names(*state.attributes), Names{"Flight"});
        QVERIFY(state.unsaved());
        state.mark_clean();  // saved after the deletions

        // The history outlives a load into the same character: the lists stay.
        QVERIFY(state.from_dict(*state.to_dict()).ok());
        QVERIFY(history.undo());
        QVERIFY(history.undo());
        QCOMPARE(names(*state.attributes), (Names{"Armour", "Flight", "Tough"}));
        QVERIFY(!state.unsaved());
        QVERIFY(!history.undo());
    }

    void redo_deletes_again_wherever_the_entry_stands()
    {
        CharacterState state;
        DeletionHistory history;
        for (const char* name : {"Armour", "Flight"})
            state.defects->push_back(levelled(name));
        history.push(new DeleteEntryCommand(state, state.defects, 0));
        QVERIFY(history.undo());
        state.defects->move(0, 1);
        state.mark_clean();
        QVERIFY(history.redo());
        QCOMPARE(names(*state.defects), Names{"Flight"});
        QVERIFY(state.unsaved());
        QVERIFY(!history.redo());
        // Undone, then another change: nothing is left to redo.
        QVERIFY(history.undo());
        history.forget_redo();
        QCOMPARE(history.redo_count(), 0);
        QVERIFY(!history.redo());
        QCOMPARE(state.defects->size(), std::size_t(2));
    }

    void only_the_latest_twenty_deletions_come_back()
    {
        CharacterState state;
        DeletionHistory history;
        for (int i = 0; i < 21; ++i) {
            auto weapon = std::make_shared<WeaponEntry>();
            weapon->level.set(std::to_string(i));
            state.weapons->push_back(weapon);
        }
        for (int i = 0; i < 21; ++i)
            history.push(new DeleteWeaponCommand(state, state.weapons, 0));
        int restored = 0;
        while (history.undo())
            ++restored;
        QCOMPARE(restored, DeletionHistory::LIMIT);
        QCOMPARE(state.weapons->size(), std::size_t(20));
        QCOMPARE((*state.weapons)[0]->level.get(), std::string("1"));  // the oldest is gone
        QCOMPARE((*state.weapons)[19]->level.get(), std::string("20"));
    }

    void a_deletion_from_a_closed_mecha_is_used_up_at_its_turn()
    {
        CharacterState state;
        DeletionHistory history;
        state.attributes->push_back(levelled("Armour"));
        auto mecha = state.new_mecha();
        state.mechas.push_back(mecha);
        mecha->attributes->push_back(levelled("Hull Plating"));
        auto weapon = std::make_shared<WeaponEntry>();
        mecha->weapons->push_back(weapon);

        history.push(new DeleteEntryCommand(state, state.attributes, 0));
        history.push(new DeleteEntryCommand(state, mecha->attributes, 0));
        history.push(new DeleteWeaponCommand(state, mecha->weapons, 0));
        QVERIFY(history.undo());  // a live mecha's weapon comes back into it
        QCOMPARE(mecha->weapons->size(), std::size_t(1));
        const LevelledEntriesPtr closed_list = mecha->attributes;  // an editor may hold it
        (void)state.mechas.erase(0);
        mecha.reset();
        state.mark_clean();

        QVERIFY(history.undo());  // used up, nothing visible
        QVERIFY(closed_list->empty());
        QVERIFY(state.attributes->empty());
        QVERIFY(!state.unsaved());
        QVERIFY(history.undo());  // the deletion before it comes back
        QCOMPARE(names(*state.attributes), Names{"Armour"});
        QVERIFY(!history.undo());
    }
};

QTEST_GUILESS_MAIN(DeletionHistoryTest)
#include "deletion_history_test.moc"
