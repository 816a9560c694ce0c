// The arsenal file: what the writer produces, the lenient reader, and the starter
// arsenal shipped with the program.

#include "BuildPaths.h"
#include "ModelFixtures.h"

#include "output/ArsenalFile.h"
#include "rules/RuleTables.h"
#include "util/JsonReader.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>

namespace zarn::test {
namespace {

using Json = nlohmann::ordered_json;

// Parses and converts the text, marking the test failed on either step; a failed conversion yields
// an empty list, and its failure message carries the text.
std::vector<WeaponEntryPtr> read(const std::string& text)
{
    const auto parsed = parse_json(text);
    EXPECT_TRUE(parsed.ok());
    auto weapons = arsenal_from_json(*parsed);
    EXPECT_TRUE(weapons.ok()) << text;
    return weapons.ok() ? *weapons : std::vector<WeaponEntryPtr>{};
}

TEST(ArsenalFileTest, SavedWeaponsLoadBackTheSame)
{
    TempDir dir;
    WeaponEntries list;
    // The first weapon mixes a non-numeric level, advantages with levels, a defect and a negative
    // modifier, and the second is gear with defaults, so the round trip covers each field kind.
    auto first = weapon("abc", false, {{"Devastating", 2}, {"Burning", 1}}, {{"Fragile", 1}}, "-3");
    first->name.set("Lance \u2014 \u65e5\u672c");
    first->desc.set("two\nlines");
    list.push_back(first);
    list.push_back(weapon("1", true));
    const auto path = dir / "arsenal.json";
    ASSERT_TRUE(save_arsenal_file(path, list).ok());

    const std::string bytes = read_file(path);
    EXPECT_EQ(bytes.find("\xe2"), std::string::npos) << "non-ASCII is escaped";
    EXPECT_NE(bytes.find("\"name\": \"Lance \\u2014 \\u65e5\\u672c\""), std::string::npos) << bytes;
    // rfind at position 0 is a prefix test: the file must open with an object whose first key is
    // "arsenal", indented two spaces per level, with "name" first in each weapon.
    EXPECT_EQ(bytes.rfind("{\n  \"arsenal\": [\n    {\n      \"name\"", 0), 0u) << bytes;

    auto loaded = load_arsenal_file(path);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const auto& weapons = *loaded;
    ASSERT_EQ(weapons.size(), 2u);
    EXPECT_EQ(weapons[0]->name.get(), first->name.get());
    EXPECT_EQ(weapons[0]->level.get(), "abc");
    EXPECT_EQ(weapons[0]->modifier.get(), "-3");
    EXPECT_EQ(weapons[0]->desc.get(), "two\nlines");
    EXPECT_EQ(weapons[0]->advantages, first->advantages);
    EXPECT_EQ(weapons[0]->defects, first->defects);
    EXPECT_TRUE(weapons[1]->gear.get());
    // Serialising a fresh list of the loaded pointers must give the same JSON as the original
    // list, so loading loses nothing the writer emits.
    WeaponEntries again;
    for (const auto& w : weapons)
        again.push_back(w);
    EXPECT_EQ(arsenal_to_json(again), arsenal_to_json(list));
}

TEST(ArsenalFileTest, ReadingIsLenient)
{
    // A bare array; only a name; other value types; gear truth; bare keys.
    auto weapons = read(R"([{"name": "Solo"}, 7, {"name": 2, "level": 3, "modifier": -1,
        "gear": "yes", "desc": null, "advantages": ["Burning", ["Devastating", 2], ["Odd", 1, 2]]},
        {"gear": 0}, {"gear": []}, {"gear": {}}, {"gear": ""}])");
    // Seven array elements give six weapons: the bare array is read as the arsenal itself, the
    // number 7 is dropped, and every object, even one without a name, becomes an entry.
    ASSERT_EQ(weapons.size(), 6u);
    EXPECT_EQ(weapons[0]->name.get(), "Solo");
    // Missing fields take the defaults level "1", modifier "0", no gear, an empty description and
    // no advantages or defects.
    EXPECT_EQ(weapons[0]->level.get(), "1");
    EXPECT_EQ(weapons[0]->modifier.get(), "0");
    EXPECT_FALSE(weapons[0]->gear.get());
    EXPECT_EQ(weapons[0]->desc.get(), "");
    EXPECT_TRUE(weapons[0]->advantages.empty() && weapons[0]->defects.empty());
    // Numbers given for name, level and modifier are read as their text, and the string "yes"
    // counts as gear.
    EXPECT_EQ(weapons[1]->name.get(), "2");
    EXPECT_EQ(weapons[1]->level.get(), "3");
    EXPECT_EQ(weapons[1]->modifier.get(), "-1");
    EXPECT_TRUE(weapons[1]->gear.get());
    ASSERT_EQ(weapons[1]->advantages.size(), 3u);
    // A bare advantage name means level 1 and a pair gives name and level, while a longer list is
    // kept as it stands, so to_json writes it back unchanged.
    EXPECT_EQ(weapons[1]->advantages[0], WeaponModRef("Burning", 1));
    EXPECT_EQ(weapons[1]->advantages[1], WeaponModRef("Devastating", 2));
    EXPECT_EQ(weapons[1]->advantages[2].to_json(), Json::parse(R"(["Odd", 1, 2])"));
    EXPECT_EQ(weapons[2]->name.get(), "Unnamed");
    // Zero, an empty array, an empty object and an empty string each count as not gear.
    for (std::size_t i = 2; i < 6; ++i)
        EXPECT_FALSE(weapons[i]->gear.get()) << i;

    // An object without an "arsenal" key reads as an empty arsenal, not as an error.
    EXPECT_TRUE(read(R"({"other": 1})").empty());
    // An "arsenal" value that is not an array, and a top level that is a number or a string, are
    // refused with the same message and the Schema kind.
    for (const char* invalid : {R"({"arsenal": {"name": "x"}})", "3", R"("text")"}) {
        const auto result = arsenal_from_json(*parse_json(invalid));
        ASSERT_FALSE(result.ok()) << invalid;
        EXPECT_EQ(result.error(), "Invalid arsenal file.");
        EXPECT_EQ(result.error_kind(), ErrorKind::Schema) << invalid;
    }
}

TEST(ArsenalFileTest, DamagedFilesSayWhatIsWrong)
{
    TempDir dir;
    const auto broken = dir / "broken.json";
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // the load.
    std::ofstream(broken) << "{\"arsenal\": [";
    auto result = load_arsenal_file(broken);
    ASSERT_FALSE(result.ok());
    // Text that is not valid JSON and a missing file fail with a kind other than Schema, while
    // valid JSON of the wrong shape fails as Schema; this is how callers tell a damaged file from
    // a wrong one.
    EXPECT_NE(result.error_kind(), ErrorKind::Schema);
    result = load_arsenal_file(dir / "absent.json");
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error_kind(), ErrorKind::Schema);
    const auto wrong = dir / "wrong.json";
    std::ofstream(wrong) << "{\"arsenal\": 5}";
    result = load_arsenal_file(wrong);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error_kind(), ErrorKind::Schema);
}

// The JSON library takes a NUL byte for the end of the text: an arsenal followed by
// a NUL and garbage loaded as if the garbage were not there.
TEST(ArsenalFileTest, AFileHoldingANulByteIsRefused)
{
    TempDir dir;
    const std::string arsenal = "{\"arsenal\": [{\"name\": \"Blade\"}]}";
    // Each case names where the NUL sits, the bytes to write, and the line and column the error
    // must report.
    const struct {
        const char* name;
        std::string bytes;
        const char* where;
    } cases[] = {
        {"after the content", arsenal + std::string("\0garbage{[", 10), "line 1, column 33"},
        {"at the very end", arsenal + "\n" + std::string(1, '\0'), "line 2, column 1"},
        {"inside a string", "{\"arsenal\": [{\"name\": \"Bl" + std::string(1, '\0') + "ade\"}]}",
            "line 1, column 26"},
    };
    for (const auto& c : cases) {
        const auto path = dir / "nul.json";
        // Binary mode writes the NUL and newline bytes unchanged.
        std::ofstream(path, std::ios::binary) << c.bytes;
        const auto result = load_arsenal_file(path);
        ASSERT_FALSE(result.ok()) << c.name;
        // A NUL is reported as a syntax error, not a Schema error, with a 1-based line and column;
        // inside the name it follows "Bl" at column 26.
        EXPECT_NE(result.error_kind(), ErrorKind::Schema) << c.name;
        EXPECT_EQ(result.error(),
            std::string("syntax error: a NUL character (a zero byte) stands in the text (") + c.where + ")")
            << c.name;
    }
}

TEST(ArsenalFileTest, TheStarterArsenalUsesTheEnglishRules)
{
    // Two parent_path steps go up from the fixtures directory to the tree that holds the language
    // files and the starter arsenal.
    const auto root = std::filesystem::path(ZARN_FIXTURES_DIR).parent_path().parent_path();
    // The English rules must be applied first, because the checks below look names up in the rule
    // tables in force.
    ASSERT_TRUE(apply_rules_file(root / "language_files/zarn2nd_config_eng.toml", "eng").ok());
    auto loaded = load_arsenal_file(root / STARTER_ARSENAL_FILE);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const auto& weapons = *loaded;
    EXPECT_GE(weapons.size(), 12u);
    for (const auto& w : weapons) {
        for (const auto& ref : w->advantages)
            EXPECT_TRUE(rules().WA_DICT.count(ref.name)) << ref.name;
        for (const auto& ref : w->defects)
            EXPECT_TRUE(rules().WD_DICT.count(ref.name)) << ref.name;
    }
    // It is written in the program's own file form.
    WeaponEntries list;
    for (const auto& w : weapons)
        list.push_back(w);
    // Saving the loaded arsenal and comparing bytes with the shipped file shows it is already
    // exactly in the writer's form.
    EXPECT_EQ(save_arsenal_file(std::filesystem::temp_directory_path() / "zarn_arsenal_form.json", list).ok(),
        true);
    EXPECT_EQ(read_file(std::filesystem::temp_directory_path() / "zarn_arsenal_form.json"),
        read_file(root / STARTER_ARSENAL_FILE));
    std::filesystem::remove(std::filesystem::temp_directory_path() / "zarn_arsenal_form.json");
}

// The program hands a file it is given to the arsenal when it begins as one.
TEST(ArsenalFileTest, TellsArsenalFilesFromCharactersByTheirFirstKey)
{
    TempDir dir;
    // Leading whitespace may come before the object, but "arsenal" must be its first key; a later
    // "arsenal" key, a bare array, a similar key, a broken file and an empty file all give false.
    const std::pair<const char*, bool> cases[] = {
        {"{\n  \"arsenal\": []\n}\n", true},
        {"  \r\n{\"arsenal\":[{\"name\": \"Lance\"}]}", true},
        {"{\n  \"name\": \"Kara\",\n  \"arsenal\": []\n}", false},
        {"[{\"name\": \"Lance\"}]", false},
        {"{\"arsenals\": []}", false},
        {"{", false},
        {"", false},
    };
    int n = 0;
    for (const auto& [bytes, arsenal] : cases) {
        const auto path = dir / ("case" + std::to_string(n++) + ".json");
        std::ofstream(path, std::ios::binary) << bytes;
        EXPECT_EQ(begins_as_arsenal_file(path), arsenal) << bytes;
    }
    // A missing file gives false rather than an error.
    EXPECT_FALSE(begins_as_arsenal_file(dir / "missing.json"));
    EXPECT_TRUE(begins_as_arsenal_file(std::filesystem::path(ZARN_SOURCE_DIR) / STARTER_ARSENAL_FILE));
}

}  // namespace
}  // namespace zarn::test
