/*
 * Tests that a mecha saved from one character is written as a character-shaped JSON record, that
 * loading it into another character appends an independent copy and marks that character unsaved,
 * and that the same file opens as a plain character. They also cover where a mecha's budget is
 * read from and show that a refused file leaves the owner unchanged. The helper walker builds the
 * mecha on an owner and appends it to that owner's mechas, so each test saves a mecha that already
 * belongs to a character.
 */
#include "ModelFixtures.h"

#include "model/CharacterFile.h"
#include "model/MechaState.h"
#include "util/JsonReader.h"

#include <nlohmann/json.hpp>

#include <fstream>

using namespace zarn;
using namespace zarn::test;

namespace {

// A mecha "Walker" with a budget of 60, a description, two attributes, a weapon and a defect.
std::shared_ptr<MechaState> walker(CharacterState& owner)
{
    // new_mecha makes the mecha for this owner, and the mecha is added to owner.mechas only at the
    // end of the helper.
    auto mecha = owner.new_mecha();
    mecha->name.set("Walker");
    mecha->mp_total.set("60");
    mecha->details.set("Six legs.");
    mecha->attributes->push_back(levelled("Hull Plating", 2, "2"));
    mecha->attributes->push_back(levelled("Flight", 4, "1"));
    // One advantage pair, which the record must write as the two-element array ["Devastating", 1].
    auto gun = weapon("2", false, {{"Devastating", 1}});
    gun->name.set("Cannon");
    mecha->weapons->push_back(gun);
    mecha->defects->push_back(levelled("Leaky", 1, "1"));
    owner.mechas.push_back(mecha);
    return mecha;
}

}  // namespace

TEST_F(ModelTest, MechaFileHasTheFormOfACharacterRecord)
{
    // The saver gets values unlike a new character's, so the record shows which members come from
    // the saver (skill_setting) and which from a fresh character (body, skill levels).
    CharacterState saver;
    saver.skill_setting.set("Space");
    saver.body.set("6");
    saver.skill_levels.find("Driving")->get()->set(3);
    const auto rec = mecha_file_record(*walker(saver), saver);

    CharacterState fresh;
    // A fresh character's to_dict gives the expected members and their order; the mecha record
    // must match it exactly and add only "details" at the end.
    const auto fresh_record = *fresh.to_dict();
    std::vector<std::string> keys;
    for (const auto& [key, value] : rec.items())
        keys.push_back(key);
    std::vector<std::string> character_keys;
    for (const auto& [key, value] : fresh_record.items())
        character_keys.push_back(key);
    // A character record's members in its order, then the mecha's description.
    character_keys.push_back("details");
    EXPECT_EQ(keys, character_keys);
    // The budget of 60 is written under cp_total and no mp_total appears, so the file reads as an
    // ordinary character record.
    EXPECT_FALSE(rec.contains("mp_total"));
    EXPECT_EQ(rec["details"], "Six legs.");
    EXPECT_EQ(rec["name"], "Walker");
    EXPECT_EQ(rec["cp_total"], "60");
    EXPECT_EQ(rec["skill_setting"], "Space");
    // The saver set body to 6 and Driving to 3, yet the record holds a new character's 1 and 0,
    // while skill_setting is taken from the saver.
    EXPECT_EQ(rec["body"], "1");  // a new character's, not the saver's
    EXPECT_EQ(rec["sp_total"], "20");
    EXPECT_EQ(rec["skill_levels"]["Driving"], 0);
    EXPECT_EQ(rec["attributes"].size(), 2u);
    EXPECT_EQ(rec["weapons"][0]["advantages"][0], nlohmann::ordered_json::parse(R"(["Devastating", 1])"));
    EXPECT_EQ(rec["mechas"], nlohmann::ordered_json::array());
}

TEST_F(ModelTest, SaveMechaThenLoadMechaIntoAnotherCharacter)
{
    TempDir dir;
    CharacterState saver;
    ASSERT_TRUE(save_mecha_file(*walker(saver), saver, dir / "walker.json").ok());

    int calls = 0;
    // The callback counts change notifications; it is reset to zero after mark_clean, so only
    // notifications caused by the load are counted.
    CharacterState other([&] { ++calls; });
    other.skill_setting.set("Space");
    other.mark_clean();
    calls = 0;
    auto imported = load_mecha_file(other, dir / "walker.json");
    ASSERT_TRUE(imported.ok()) << imported.error();
    ASSERT_EQ(other.mechas.size(), 1u);
    const MechaState& m = *other.mechas[0];
    EXPECT_EQ(m.name.get(), "Walker");
    EXPECT_EQ(m.mp_total.get(), "60");
    EXPECT_EQ(m.details.get(), "Six legs.");
    EXPECT_EQ(m.attributes->size(), 2u);
    EXPECT_EQ((*m.weapons)[0]->name.get(), "Cannon");
    EXPECT_EQ(m.defects->size(), 1u);
    EXPECT_EQ(other.skill_setting.get(), "Space");
    // Importing a mecha is a change to the owner: it becomes unsaved and its callback ran at least
    // once.
    EXPECT_TRUE(other.unsaved());
    EXPECT_GE(calls, 1);

    // Twice: two independent mecha.
    ASSERT_TRUE(load_mecha_file(other, dir / "walker.json").ok());
    // A second load must give a separate mecha, so editing the first one's level and name leaves
    // the second one at "2" and "Walker", and the two attribute lists are different objects.
    ASSERT_EQ(other.mechas.size(), 2u);
    (*other.mechas[0]->attributes)[0]->level.set("5");
    other.mechas[0]->name.set("Renamed");
    EXPECT_EQ((*other.mechas[1]->attributes)[0]->level.get(), "2");
    EXPECT_EQ(other.mechas[1]->name.get(), "Walker");
    EXPECT_NE(other.mechas[0]->attributes, other.mechas[1]->attributes);
}

TEST_F(ModelTest, MechaFileOpensAsACharacter)
{
    TempDir dir;
    CharacterState saver;
    ASSERT_TRUE(save_mecha_file(*walker(saver), saver, dir / "walker.json").ok());
    CharacterState state;
    ASSERT_TRUE(load_character_file(state, dir / "walker.json").ok());
    EXPECT_EQ(state.char_name.get(), "Walker");
    EXPECT_EQ(state.cp_total.get(), "60");
    // The file holds a new character's body and sp_total, not anything from the saver, so those
    // defaults come back when it is opened as a character.
    EXPECT_EQ(state.body.get(), "1");
    EXPECT_EQ(state.sp_total.get(), "20");
    EXPECT_EQ(state.attributes->size(), 2u);
    EXPECT_EQ(state.weapons->size(), 1u);
    EXPECT_EQ(state.defects->size(), 1u);
    EXPECT_TRUE(state.mechas.empty());
}

TEST_F(ModelTest, MechaBudgetComesFromMpTotalThenCpTotalThenForty)
{
    struct Case {
        const char* record;
        const char* budget;
    };
    // mp_total wins over cp_total (70, not 10); cp_total given as a JSON number still reads as the
    // text "10"; with neither member the budget is "40". Each time the name falls back to "New
    // Mecha" and the details to empty.
    const Case cases[] = {
        {R"({"mp_total": "70", "cp_total": "10"})", "70"}, {R"({"cp_total": 10})", "10"},
        {R"({})", "40"},  // also a file of earlier versions, which had no "details"

    };
    CharacterState owner;
    for (const Case& c : cases) {
        auto mecha = owner.new_mecha();
        ASSERT_TRUE(mecha->from_dict(nlohmann::ordered_json::parse(c.record)).ok());
        EXPECT_EQ(mecha->mp_total.get(), c.budget) << c.record;
        EXPECT_EQ(mecha->name.get(), "New Mecha");
        EXPECT_EQ(mecha->details.get(), "");
    }
}

TEST_F(ModelTest, RefusedMechaFileAddsNothing)
{
    TempDir dir;
    // bad.json is an object with an attribute that lacks base_cost; list.json is an array rather
    // than an object; both must be refused.
    std::ofstream(dir / "bad.json") << R"({"name": "Broken", "attributes": [{"name": "Flight"}]})";
    std::ofstream(dir / "list.json") << R"([{"name": "Broken"}])";
    CharacterState owner;
    owner.mark_clean();
    auto bad = load_mecha_file(owner, dir / "bad.json");
    ASSERT_FALSE(bad.ok());
    // Entries are counted from 1 in the message.
    EXPECT_EQ(bad.error(), "\"attributes\" entry 1 has no \"base_cost\".");
    auto list = load_mecha_file(owner, dir / "list.json");
    ASSERT_FALSE(list.ok());
    EXPECT_EQ(list.error(), "The file holds no mecha record (a JSON object).");
    // Neither failure appended a mecha, and the owner, marked clean beforehand, stays saved.
    EXPECT_TRUE(owner.mechas.empty());
    EXPECT_FALSE(owner.unsaved());
}
