/*
 * Exercises reading and writing character files through CharacterState: load_character_file fills
 * a state from a file, from_dict applies a parsed record, and character_file_bytes and
 * save_character_file write the state back. The tests check that older record forms normalise to
 * one stable saved form, that loaded values and defaults land in the right cells, and that a
 * refused record or failed load changes nothing and fires no callback. They also check that a save
 * which cannot read a cell fails before the file is touched.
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

// Parses the text for from_dict, marking a parse failure and returning a null JSON value so the
// test can go on.
nlohmann::ordered_json json(std::string_view text)
{
    auto parsed = parse_json(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return parsed ? *parsed : nlohmann::ordered_json();
}

}  // namespace

TEST_F(ModelTest, SavedFormIsStableAndOlderFormsNormalise)
{
    CharacterState state;
    // old_forms.json holds earlier field forms; saving the loaded state must reproduce
    // old_forms_normalized.json byte for byte.
    ASSERT_TRUE(load_character_file(state, fixture("model/old_forms.json")).ok());
    const std::string expected = read_file(fixture("model/old_forms_normalized.json"));
    auto bytes = character_file_bytes(state);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    EXPECT_EQ(*bytes, expected);

    CharacterState again;
    // Loading the normalised file and saving again gives the same bytes, so the saved form is a
    // fixed point.
    ASSERT_TRUE(load_character_file(again, fixture("model/old_forms_normalized.json")).ok());
    EXPECT_EQ(*character_file_bytes(again), expected);
}

TEST_F(ModelTest, LoadedValuesDefaultsAndReferences)
{
    CharacterState state;
    ASSERT_TRUE(load_character_file(state, fixture("model/old_forms.json")).ok());
    // A freshly loaded state counts as saved.
    EXPECT_FALSE(state.unsaved());
    EXPECT_EQ(state.char_name.get(), "Rook \u00e9\u4e2d");
    EXPECT_EQ(state.cp_total.get(), "45");  // a number reads as its text
    EXPECT_EQ(state.soul.get(), "4");  // absent: 4, not a new character's 1
    EXPECT_EQ(state.sp_total.get(), "30");
    EXPECT_EQ(state.hp_mod.get(), "2.5");
    // Skill cells keep both the text and the integer read from it.
    EXPECT_EQ(state.skill_levels.find("Athletics")->get()->text(), "3");
    EXPECT_EQ(state.skill_levels.find("Athletics")->get()->get(), 3);

    const auto& attr = *(*state.attributes)[0];
    EXPECT_EQ(attr.level.get(), "3");
    EXPECT_EQ(attr.modifier.get(), "0");
    EXPECT_EQ(item_display_name(*(*state.attributes)[1]), "Luck");

    const auto& axe = *(*state.weapons)[0];
    ASSERT_EQ(axe.advantages.size(), 2u);
    // Advantages in the file become WeaponModRef name and level pairs, kept in file order.
    EXPECT_EQ(axe.advantages[0], WeaponModRef("Devastating", 1));
    EXPECT_EQ(axe.advantages[1], WeaponModRef("Heavy", 2));
    EXPECT_EQ(axe.defects[0].name, "Slow");  // a one-element pair counts as level 1
    EXPECT_EQ(axe.defects[0].level.text(), "1");
    EXPECT_FALSE(axe.gear.get());

    ASSERT_EQ(state.mechas.size(), 2u);
    EXPECT_EQ(state.mechas[0]->mp_total.get(), "40");
    // Each loaded mecha refers back to the state that loaded it.
    EXPECT_EQ(&state.mechas[0]->owner(), &state);
}

TEST_F(ModelTest, SkillMapsOnlyTouchTheSkillsTheyName)
{
    CharacterState state;
    state.skill_levels.find("Athletics")->get()->set(4);
    state.skill_levels.find("Piloting")->get()->set(2);
    // from_dict sets only the skills the record names: Athletics keeps 4, Piloting takes 1, and
    // the unknown Juggling is dropped rather than added, so the map stays at three cells.
    ASSERT_TRUE(state.from_dict(json(R"({"skill_levels": {"Piloting": 1, "Juggling": 3}})")).ok());
    EXPECT_EQ(state.skill_levels.find("Athletics")->get()->get(), 4);
    EXPECT_EQ(state.skill_levels.find("Piloting")->get()->get(), 1);
    EXPECT_EQ(state.skill_levels.size(), 3u);
}

TEST_F(ModelTest, ListsKeepTheirIdentityAcrossLoadsAndMechaAreReplaced)
{
    CharacterState state;
    // The raw pointer lets the test show later that a load refills this same list object.
    const LevelledEntries* attributes = state.attributes.get();
    state.attributes->push_back(levelled("Armour", 2, "1"));
    ASSERT_TRUE(state.from_dict(json(R"({"mechas": [{}]})")).ok());
    auto first_mecha = state.mechas.at(0);
    ASSERT_TRUE(state
                    .from_dict(json(R"({"attributes": [{"name": "Flight", "base_cost": 4}],
                                         "mechas": [{}]})"))
                    .ok());
    // The attributes list object survives the load, but its contents are replaced by the record's
    // single entry, so Armour is gone; the mecha, by contrast, is a new object.
    EXPECT_EQ(state.attributes.get(), attributes);
    EXPECT_EQ(state.attributes->size(), 1u);
    EXPECT_NE(state.mechas.at(0), first_mecha);
}

// One record to refuse and the exact message expected for it.
struct RefusalCase {
    const char* record;
    const char* message;
};

class Refusals : public ModelTest, public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(Refusals, RecordIsRefusedWholeAndNothingChanges)
{
    const RefusalCase& c = GetParam();
    int calls = 0;
    CharacterState state([&] { ++calls; });
    state.char_name.set("Kept");
    state.attributes->push_back(levelled("Armour", 2, "1"));
    // The counter is reset after setup, so only calls caused by from_dict are counted.
    calls = 0;

    // Each record fails validation as a whole: the name and list from setup remain, the unsaved
    // flag left by setup stays set, and the callback never runs.
    const Status status = state.from_dict(json(c.record));
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), c.message);
    EXPECT_EQ(status.error_kind(), ErrorKind::Schema);
    EXPECT_EQ(state.char_name.get(), "Kept");
    EXPECT_EQ(state.attributes->size(), 1u);
    EXPECT_TRUE(state.unsaved());
    EXPECT_EQ(calls, 0);
}

// Entry numbers in messages count from 1, and an error inside a mecha or its weapons is prefixed
// with each enclosing entry.
INSTANTIATE_TEST_SUITE_P(Table, Refusals,
    ::testing::Values(RefusalCase{R"([1, 2])", "The file holds no character record (a JSON object)."},
        RefusalCase{R"("text")", "The file holds no character record (a JSON object)."},
        RefusalCase{R"({"skill_mods": [1]})", "\"skill_mods\" is not an object."},
        RefusalCase{R"({"attributes": {}})", "\"attributes\" is not an array."},
        RefusalCase{R"({"attributes": [{"name": "A", "base_cost": 1}, {"name": "B"}]})",
            "\"attributes\" entry 2 has no \"base_cost\"."},
        RefusalCase{R"({"defects": [{"base_cost": 1}]})", "\"defects\" entry 1 has no \"name\"."},
        RefusalCase{R"({"weapons": [{}, "sword"]})", "\"weapons\" entry 2 is not an object."},
        RefusalCase{R"({"weapons": [{"advantages": "Devastating"}]})",
            "\"weapons\" entry 1: \"advantages\" is not an array."},
        RefusalCase{R"({"mechas": {}})", "\"mechas\" is not an array."},
        RefusalCase{R"({"mechas": [{}, 3]})", "\"mechas\" entry 2: not an object."},
        RefusalCase{R"({"mechas": [{"defects": [{"name": "Leaky"}]}]})",
            "\"mechas\" entry 1: \"defects\" entry 1 has no \"base_cost\"."},
        RefusalCase{R"({"mechas": [{"weapons": [{"defects": 1}]}]})",
            "\"mechas\" entry 1: \"weapons\" entry 1: \"defects\" is not an array."}));

TEST_F(ModelTest, UnreadableSkillCellFailsTheSaveBeforeTheFileIsOpened)
{
    TempDir dir;
    const auto path = dir / "ann.json";
    CharacterState state;
    // A first good save gives the bytes that the failed save must leave untouched.
    ASSERT_TRUE(save_character_file(state, path).ok());
    const std::string before = read_file(path);

    state.char_name.set("Changed");
    // An empty text is no whole number, so the save is refused with a message naming the cell, and
    // the file keeps its earlier content.
    state.combat_mods.find("Melee Defence")->get()->set_text("");  // an emptied spin box
    const Status status = save_character_file(state, path);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(),
        "The SP modifier of the combat skill \"Melee Defence\" is not a whole number (\"\").");
    EXPECT_EQ(read_file(path), before);

    // Surrounding spaces and a fraction are accepted: " 7.9 " saves and loads back as 7.
    state.combat_mods.find("Melee Defence")->get()->set_text(" 7.9 ");
    ASSERT_TRUE(save_character_file(state, path).ok());
    CharacterState loaded;
    ASSERT_TRUE(load_character_file(loaded, path).ok());
    EXPECT_EQ(loaded.char_name.get(), "Changed");
    EXPECT_EQ(loaded.combat_mods.find("Melee Defence")->get()->get(), 7);
}

TEST_F(ModelTest, LoadFailuresCarryTheReadersMessage)
{
    TempDir dir;
    CharacterState state;
    // Marking the state clean first shows that a failed load does not set the unsaved flag.
    state.mark_clean();
    const Status missing = load_character_file(state, dir / "none.json");
    EXPECT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("none.json"), std::string::npos);

    std::ofstream(dir / "bad.json") << "{\"name\": ";
    EXPECT_FALSE(load_character_file(state, dir / "bad.json").ok());
    // Truncated JSON leaves the new-character name and the clean flag in place.
    EXPECT_EQ(state.char_name.get(), "New Character");
    EXPECT_FALSE(state.unsaved());
}

TEST_F(ModelTest, AFileHoldingANulByteIsRefusedAndNothingChanges)
{
    TempDir dir;
    CharacterState state;
    state.char_name.set("Ann");
    state.mark_clean();
    const auto path = dir / "nul.json";
    std::ofstream(path, std::ios::binary) << "{\"name\": \"Kara\"}" << '\0' << "{\"name\": \"x\"";
    const Status loaded = load_character_file(state, path);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(
        loaded.error(), "syntax error: a NUL character (a zero byte) stands in the text (line 1, column 17)");
    EXPECT_EQ(state.char_name.get(), "Ann");
    EXPECT_FALSE(state.unsaved());
}
