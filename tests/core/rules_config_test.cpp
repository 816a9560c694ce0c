/*
 * Tests how a TOML rules file becomes the rule tables in force. apply_rules_file reads, parses and
 * validates a file, then replaces the tables, the language code and the display names that
 * rules(), display_name and t read. A broken file is refused whole, with an error kind and an
 * exact message, and the tables applied earlier stay in force. Other tests call parse_toml
 * directly to check its limits on nesting depth, its scan for NULs and for characters outside
 * ASCII before the reader runs, and that keys keep document order. The fixture empties the rules
 * before and after each test.
 */
#include "BuildPaths.h"
#include "model/CharacterState.h"
#include "model/MechaState.h"
#include "rules/CostRules.h"
#include "rules/RuleTables.h"
#include "rules/RulesConfig.h"
#include "rules/TomlDocument.h"
#include "startup/Folders.h"
#include "startup/LanguageList.h"
#include "startup/LanguageRules.h"

#include "TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;
using zarn::ErrorKind;
using zarn::rules;
using zarn::test::fixture;
using zarn::test::read_file;
using zarn::test::TempDir;

namespace {

// Collects the keys of a costed list in list order, so a whole list can be compared with one
// expected vector.
std::vector<std::string> keys_of(const std::vector<zarn::CostedEntry>& list)
{
    std::vector<std::string> keys;
    for (const auto& e : list)
        keys.push_back(e.key);
    return keys;
}

// Works for any map iterated as key/value pairs; the order of the result is the map's own
// iteration order, which is what the document-order checks compare against.
template <class Map>
std::vector<std::string> keys_in_order(const Map& map)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : map)
        keys.push_back(key);
    return keys;
}

// Evaluates a stat formula for an integer value and returns the result as text, or "error: " plus
// the message, so a failing formula shows up as a readable mismatch rather than a crash.
std::string evaluate_stat(const zarn::FormulaPtr& formula, std::int64_t v)
{
    auto result = formula->evaluate_stat(zarn::Number::integer(v));
    return result ? result->text() : "error: " + result.error();
}

class RulesConfig : public ::testing::Test {
protected:
    // Clearing the rules before and after each test keeps the tables one test applies from leaking
    // into the next, whatever order the tests run in.
    void SetUp() override { zarn::set_rules({}); }
    void TearDown() override { zarn::set_rules({}); }
};

TEST_F(RulesConfig, NamesOnlyFileBuildsEveryTable)
{
    const auto status = zarn::apply_rules_file(fixture("rules/names_only_eng.toml"), "eng");
    ASSERT_TRUE(status) << status.error();
    const auto& r = rules();
    EXPECT_EQ(r.LANG, "eng");

    // Two "Default" stat formulas: one place, the first one's, the second one's expression.
    EXPECT_EQ(r.FORMULA_NAMES, (std::vector<std::string>{"Default", "Steep"}));
    ASSERT_TRUE(r._formula_default);
    // The Default formula in force turns 3 into 30; the stat expression "v * 10", which one broken
    // case edits and which is then reported under 'Default', fits that result.
    EXPECT_EQ(evaluate_stat(r._formula_default, 3), "30");
    EXPECT_EQ(evaluate_stat(*r.STAT_FORMULAS.find("Steep"), 2), "4");
    EXPECT_EQ(evaluate_stat(*r.STAT_FORMULAS.find("Steep"), 5), "12");
    EXPECT_EQ(r.ATTR_FORMULAS, (std::vector<std::string>{"Default", "Discounted"}));
    auto attr = r._attr_formula_fns.at("Discounted")
                    ->evaluate_attr(zarn::Number::integer(2), zarn::Number::integer(4));
    ASSERT_TRUE(attr) << attr.error();
    EXPECT_EQ(attr->text(), "7");

    EXPECT_EQ(keys_of(r.ATTRIBUTES),
        (std::vector<std::string>{"Flight", "Armour", "Telepathy", "Unique Attribute"}));
    // Costs may be written as one integer or as an array; Armour's "costs = 2" becomes a list of
    // one, while Flight keeps its two costs in file order.
    EXPECT_EQ(r.ATTRIBUTES[0].costs, (std::vector<std::int64_t>{3, 2}));
    EXPECT_EQ(r.ATTRIBUTES[1].costs, (std::vector<std::int64_t>{2}));
    EXPECT_EQ(r.ATTR_MODIFIES.at("Armour").stat, "DCV");
    EXPECT_EQ(r.ATTR_MODIFIES.at("Reinforced").per_level.text(), "2.5");
    EXPECT_EQ(r.DEFECT_MODIFIES.at("Fragile").per_level.text(), "5");

    ASSERT_EQ(r.WEAPON_ADVANTAGES.size(), 3u);
    EXPECT_EQ(r.WEAPON_ADVANTAGES[1].weight.text(), "0.5");
    EXPECT_TRUE(r.WEAPON_ADVANTAGES[0].levelled);
    EXPECT_EQ(r.WA_DICT.at("Accurate").weight.text(), "2");  // the later entry wins
    EXPECT_FALSE(r.WA_DICT.at("Accurate").levelled);
    EXPECT_EQ(r.WD_DICT.at("Ineffective").weight.text(), "1");

    // Banned attributes leave the mecha list only; a banned key naming nothing is harmless.
    EXPECT_EQ(keys_of(r.MECHA_ALL_ATTRIBUTES),
        (std::vector<std::string>{"Flight", "Armour", "Unique Attribute", "── Mecha Only ──", "Reinforced"}));
    // The separator row between shared and mecha-only entries is a plain entry with no costs, so
    // nothing can price it.
    EXPECT_TRUE(r.MECHA_ALL_ATTRIBUTES[3].costs.empty());
    EXPECT_EQ(keys_of(r.MECHA_ALL_DEFECTS),
        (std::vector<std::string>{"Fragile", "Unique Defect", "── Mecha Only ──", "Rusty"}));

    EXPECT_EQ(r.SETTINGS, (std::vector<std::string>{"Fantasy", "Modern"}));
    EXPECT_EQ(keys_in_order(r.SKILLS), (std::vector<std::string>{"Athletics", "Lore"}));
    // Every skill holds one cost per setting, and its per_setting map is ordered like the settings
    // list itself.
    EXPECT_EQ(keys_in_order(r.SKILLS.find("Lore")->per_setting), r.SETTINGS);
    EXPECT_EQ(*r.SKILLS.find("Lore")->per_setting.find("Modern"), 3);
    EXPECT_TRUE(r.COMBAT_SKILLS.find("Sword Attack")->is_attack);
    EXPECT_FALSE(r.COMBAT_SKILLS.find("Dodge Defence")->is_attack);

    // Lookups: names equal keys, texts fall back.
    EXPECT_EQ(zarn::display_name("Flight"), "Flight");
    EXPECT_EQ(zarn::display_name("Fantasy"), "Fantasy");
    EXPECT_EQ(zarn::display_name("From Another Edition"), "From Another Edition");
    // t returns the translation when the file has one. "btn_save" has none, so its fallback comes
    // back, and "page_core" has neither, so the key itself does. "empty_text" is defined as an
    // empty string and stays empty rather than falling back.
    EXPECT_EQ(zarn::t("btn_load", "📂 Load"), "Load");
    EXPECT_EQ(zarn::t("btn_save", "💾 Save"), "💾 Save");
    EXPECT_EQ(zarn::t("page_core"), "page_core");
    EXPECT_EQ(zarn::t("empty_text", "fallback"), "");
}

TEST_F(RulesConfig, TranslatedFileKeepsEnglishKeysAndShowsItsNames)
{
    const auto status = zarn::apply_rules_file(fixture("rules/translated_fra.toml"), "fra");
    ASSERT_TRUE(status) << status.error();
    const auto& r = rules();
    EXPECT_EQ(r.LANG, "fra");
    EXPECT_EQ(keys_of(r.ATTRIBUTES), (std::vector<std::string>{"Flight", "Armour"}));
    EXPECT_EQ(r.FORMULA_NAMES, std::vector<std::string>{"Standard"});
    // This file names its only stat formula "Standard", so no Default stat formula exists and the
    // pointer stays empty.
    EXPECT_FALSE(r._formula_default);
    EXPECT_EQ(keys_of(r.MECHA_ALL_ATTRIBUTES),
        (std::vector<std::string>{"Flight", "Armour", "── Mécha seulement ──", "Reinforced"}));
    EXPECT_EQ(keys_in_order(r.SKILLS), std::vector<std::string>{"Athletics"});
    EXPECT_TRUE(r.COMBAT_SKILLS.empty());

    // Keys the file gives a name show that name; keys with no name, such as Armour and Modern, and
    // keys the file does not know, such as x, show the key itself.
    const struct {
        const char* key;
        const char* shown;
    } names[] = {
        {"Flight", "Vol"},
        {"Armour", "Armour"},
        {"Standard", "Norme"},
        {"Default", "Par défaut"},
        {"Devastating", "Dévastateur"},
        {"Rusty", "Rusty"},
        {"Athletics", "Athlétisme"},
        {"Fantasy", "Fantastique"},
        {"Modern", "Modern"},
        {"x", "x"},
    };
    for (const auto& n : names)
        EXPECT_EQ(zarn::display_name(n.key), n.shown) << n.key;
    // An empty custom name falls back to the key's display name, while a custom name is shown as
    // it stands.
    EXPECT_EQ(zarn::item_display_name("", "Flight"), "Vol");
    EXPECT_EQ(zarn::item_display_name("Jetpack", "Flight"), "Jetpack");
}

TEST_F(RulesConfig, ShippedEnglishFileAppliesWithTheKeysTheProgramNames)
{
    const auto file = fs::path(ZARN_SOURCE_DIR) / "language_files" / "zarn2nd_config_eng.toml";
    const auto status = zarn::apply_rules_file(file, "eng");
    ASSERT_TRUE(status) << status.error();
    const auto& r = rules();
    // Only checks that each key the program looks up exists in the shipped file, not what it
    // costs, so the shipped file can change its contents freely.
    auto has = [](const std::vector<zarn::CostedEntry>& list, const char* key) {
        return std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.key == key; });
    };
    EXPECT_TRUE(r._attr_formula_fns.count("Default"));
    EXPECT_FALSE(r.STAT_FORMULAS.empty());
    EXPECT_TRUE(has(r.ATTRIBUTES, "Unique Attribute"));
    EXPECT_TRUE(has(r.DEFECTS, "Unique Defect"));
    EXPECT_TRUE(r.WA_DICT.count("Devastating"));
    EXPECT_TRUE(r.WD_DICT.count("Ineffective"));
    EXPECT_FALSE(r.SETTINGS.empty());
    EXPECT_EQ(zarn::t("separator_mecha_only", "?"), "── Mecha Only ──");
}

// One mutation of the valid fixture text, together with the error kind and the exact message it
// must produce.
struct BrokenCase {
    const char* name;
    // Edits are applied in order, each replacing only the first occurrence of its text, so a later
    // edit sees the text as the earlier ones left it.
    std::vector<std::pair<std::string, std::string>> edits;  // first occurrence replaced
    ErrorKind kind;
    std::string message;
};

TEST_F(RulesConfig, BrokenFilesAreRefusedWholeWithAMessage)
{
    const std::string base = read_file(fixture("rules/names_only_eng.toml"));
    // In the case that edits both a stat and an attribute formula, the reported error is the stat
    // formula's Subscript rather than the attribute formula's attribute access, which shows that
    // stat formulas are validated first.
    const BrokenCase cases[] = {
        {"forbidden call in a stat formula", {{"\"v * 2\"", "\"sqrt(v)\""}}, ErrorKind::Formula,
            "Formula 'Default': forbidden call 'sqrt' — only ['abs', 'float', 'int', 'max', 'min', 'round'] "
            "are allowed."},
        {"stat formulas are checked before attribute formulas",
            {{"\"base_cost * level\"", "\"base_cost.real\""}, {"\"v * 10\"", "\"v[0]\""}}, ErrorKind::Formula,
            "Formula 'Default': forbidden construct 'Subscript' — only arithmetic expressions are allowed in "
            "TOML formulas."},
        {"unknown name in an attribute formula", {{"\"base_cost * level\"", "\"base_cost * v\""}},
            ErrorKind::Formula,
            "Formula 'Default': unknown name 'v' — allowed names are: ['False', 'None', 'True', 'abs', "
            "'base_cost', "
            "'float', 'int', 'level', 'max', 'min', 'round']."},
        {"invalid TOML", {{"[mecha]", "[mecha"}}, ErrorKind::InvalidToml,
            "Error while parsing table header: expected ']', saw '\\n' (line 92, column 7)"},
        {"missing section", {{"[skills_config]\nsettings = [\"Fantasy\", \"Modern\"]", ""}},
            ErrorKind::Schema, "Section 'skills_config' is missing."},
        {"costs as text", {{"costs = 2", "costs = \"2\""}}, ErrorKind::Schema,
            "Section 'attributes', entry 2 ('Armour'): field 'costs' must be an integer or an array of "
            "integers, "
            "not a text."},
        {"costs holding a float", {{"costs = [1, 2, 3]", "costs = [1, 2.5]"}}, ErrorKind::Schema,
            "Section 'attributes', entry 4 ('Unique Attribute'): field 'costs' must be an integer or an "
            "array of "
            "integers, but holds a float."},
        {"levelled as a number", {{"levelled = true", "levelled = 1"}}, ErrorKind::Schema,
            "Section 'weapon_advantages', entry 1 ('Accurate'): field 'levelled' must be a boolean (true or "
            "false), "
            "not an integer."},
        {"weight missing", {{"weight = 0.5\n", ""}}, ErrorKind::Schema,
            "Section 'weapon_advantages', entry 2 ('Devastating'): field 'weight' is missing."},
        {"a table where an array is due",
            {{"banned_attributes = [\"Telepathy\", \"No Such Attribute\"]", "banned_attributes = { a = 1 }"}},
            ErrorKind::Schema,
            "Section 'mecha': field 'banned_attributes' must be an array of texts, not a table."},
        {"a skill without the cost of one setting", {{"Modern = 3\n", ""}}, ErrorKind::Schema,
            "Section 'skills', entry 'lore' ('Lore'): field 'Modern' is missing."},
        {"a combat skill without is_attack", {{"is_attack = false\n", ""}}, ErrorKind::Schema,
            "Section 'combat_skills', entry 'dodge' ('Dodge Defence'): field 'is_attack' is missing."},
        {"an entry with neither key nor name", {{"name = \"Fragile\"\n", ""}}, ErrorKind::Schema,
            "Section 'defects', entry 1: field 'name' is missing or empty; it is required when 'key' is "
            "absent or "
            "empty."},
        {"a modifier's stat of the wrong kind", {{"stat = \"DCV\"", "stat = 3"}}, ErrorKind::Schema,
            "Section 'attr_modifies', entry 'Armour': field 'stat' must be a text, not an integer."},
        {"a modifier without its stat", {{"stat = \"HP\", per_level = 5", "per_level = 5"}},
            ErrorKind::Schema, "Section 'defect_modifies', entry 'Fragile': field 'stat' is missing."},
        {"a modifier that is no table", {{"Fragile = { stat = \"HP\", per_level = 5 }", "Fragile = 5"}},
            ErrorKind::Schema, "Section 'defect_modifies', entry 'Fragile' must be a table, not an integer."},
        {"per_level not a number", {{"per_level = 2.5", "per_level = \"2.5\""}}, ErrorKind::Schema,
            "Section 'attr_modifies', entry 'Reinforced': field 'per_level' must be a number, not a text."},
        {"per_level nan", {{"per_level = 2.5", "per_level = nan"}}, ErrorKind::Schema,
            "Section 'attr_modifies', entry 'Reinforced': field 'per_level' must be a finite number, not "
            "nan."},
        {"per_level -inf", {{"per_level = 5", "per_level = -inf"}}, ErrorKind::Schema,
            "Section 'defect_modifies', entry 'Fragile': field 'per_level' must be a finite number, not "
            "-inf."},
        {"weight inf", {{"weight = 0.5", "weight = +inf"}}, ErrorKind::Schema,
            "Section 'weapon_advantages', entry 2 ('Devastating'): field 'weight' must be a finite number, "
            "not inf."},
        {"weight nan", {{"name = \"Ineffective\"\nweight = 1", "name = \"Ineffective\"\nweight = -nan"}},
            ErrorKind::Schema,
            "Section 'weapon_defects', entry 1 ('Ineffective'): field 'weight' must be a finite number, not "
            "nan."},
        {"no attribute formula keyed Default",
            {{"name = \"Default\"\nexpression = \"base_cost", "name = \"Plain\"\nexpression = \"base_cost"}},
            ErrorKind::Schema,
            "Section 'attr_formulas' has no formula with the key 'Default'; defects and characters without a "
            "formula are priced with it."},
        {"no settings", {{"settings = [\"Fantasy\", \"Modern\"]", "settings = []"}}, ErrorKind::Schema,
            "Section 'skills_config': field 'settings' must name at least one setting."},
        {"an interface text that is no text", {{"btn_load = \"Load\"", "btn_load = 3"}}, ErrorKind::Schema,
            "Section 'ui': text 'btn_load' must be a text, not an integer."},
        {"a value where an array of tables is due",
            {{"[[mecha_defects]]\nname = \"Rusty\"\ncosts = [1]", ""},
                {"[lang]", "mecha_defects = 3\n[lang]"}},
            ErrorKind::Schema, "Section 'mecha_defects' must be an array of tables, not an integer."},
        {"an array holding a text where tables are due",
            {{"[[mecha_attributes]]\nname = \"Reinforced\"\ncosts = [2]", ""},
                {"[lang]", "mecha_attributes = [\"Reinforced\"]\n[lang]"}},
            ErrorKind::Schema, "Section 'mecha_attributes', entry 1 must be a table, not a text."},
    };

    // Whatever fails, the tables and language in force stay as they were.
    ASSERT_TRUE(zarn::apply_rules_file(fixture("rules/translated_fra.toml"), "fra"));
    // Every case writes to the same file name in one temporary folder, and each write replaces the
    // previous case's text.
    TempDir dir;
    for (const auto& c : cases) {
        std::string text = base;
        for (const auto& [find, replace] : c.edits) {
            // A missing find text aborts the test, so a fixture change that leaves an edit with
            // nothing to replace cannot let a case pass untested.
            const auto at = text.find(find);
            ASSERT_NE(at, std::string::npos) << c.name << ": " << find;
            text.replace(at, find.size(), replace);
        }
        const auto path = dir / "zarn2nd_config_bad.toml";
        std::ofstream(path, std::ios::binary) << text;

        const auto status = zarn::apply_rules_file(path, "bad");
        ASSERT_FALSE(status) << c.name;
        EXPECT_EQ(status.error_kind(), c.kind) << c.name << ": " << status.error();
        EXPECT_EQ(status.error(), c.message) << c.name;
        // After every refused file the French tables applied before the loop must still be in
        // force: the language code, a translated display name and the attribute keys.
        EXPECT_EQ(rules().LANG, "fra") << c.name;
        EXPECT_EQ(zarn::display_name("Flight"), "Vol") << c.name;
        EXPECT_EQ(keys_of(rules().ATTRIBUTES), (std::vector<std::string>{"Flight", "Armour"})) << c.name;
    }
}

TEST_F(RulesConfig, ModifiersTheRulesSkipAreAcceptedAndChangeNoValue)
{
    const auto status = zarn::apply_rules_file(fixture("rules/lenient_modifiers_eng.toml"), "eng");
    ASSERT_TRUE(status) << status.error();
    const auto& r = rules();
    // Modifier entries that the rules skip, such as Blank and Empty here, leave no entry in the
    // tables, while Lucky is kept with a stat name that no derived figure uses.
    EXPECT_EQ(r.ATTR_MODIFIES.count("Blank"), 0u);
    EXPECT_EQ(r.DEFECT_MODIFIES.count("Empty"), 0u);
    EXPECT_EQ(r.ATTR_MODIFIES.at("Lucky").stat, "Luck");

    // Lists the six derived figures as text, with "error" standing for a figure that failed, so
    // all of them can be compared at once.
    auto figures = [](const zarn::Derived& d) {
        std::vector<std::string> out;
        for (const auto* v : {&d.ACV, &d.DCV, &d.HP, &d.EP, &d.SV, &d.SP_bonus})
            out.push_back(*v ? (*v)->text() : "error");
        return out;
    };
    // Builds a levelled entry with base cost 1 and sets its level from text, the same way the
    // interface does.
    auto entry = [](const std::string& name, const std::string& level) {
        auto e = std::make_shared<zarn::LevelledEntry>(name, zarn::Number::integer(1));
        e->level.set(level);
        return e;
    };
    zarn::CharacterState character;
    // The figures of an empty character are the baseline that the skipped modifiers must leave
    // unchanged.
    auto expected = figures(character.derived());
    for (const char* name : {"Lucky", "Blank", "Reinforced"})
        character.attributes->push_back(entry(name, "2"));
    for (const char* name : {"Cursed", "Empty"})
        character.defects->push_back(entry(name, "3"));
    EXPECT_EQ(figures(character.derived()), expected);
    // A modifier of a known stat beside them still counts.
    character.attributes->push_back(entry("Armour", "2"));
    // DCV is the second figure. Armour at level 2 must raise it by exactly 2, which also shows
    // that the skipped entries beside it changed nothing.
    expected[1] = std::to_string(std::stoi(expected[1]) + 2);
    EXPECT_EQ(figures(character.derived()), expected);

    auto mecha = character.new_mecha();
    for (const char* name : {"Reinforced", "Blank", "Lucky"})
        mecha->attributes->push_back(entry(name, "2"));
    mecha->defects->push_back(entry("Empty", "2"));
    const auto hp = zarn::mecha_hp(*mecha);
    ASSERT_TRUE(hp) << hp.error();
    EXPECT_EQ(hp->text(), "40");
}

TEST_F(RulesConfig, InvalidTomlCarriesTheReadersDescriptionAndPosition)
{
    // "a = [1, 2" is nine characters long, so the end of the file is reported at column 10.
    const auto doc = zarn::parse_toml("a = [1, 2", "x.toml");
    ASSERT_FALSE(doc);
    EXPECT_EQ(doc.error(), "Error while parsing array: encountered end-of-file (line 1, column 10)");
    // A table header without a key: the reader reports it (a debugging build of the
    // reader stops on an internal assertion here instead).
    const auto no_key = zarn::parse_toml("[lang]\n[[ = 1\n");
    ASSERT_FALSE(no_key);
    // rfind with start position 0 equals 0 only when the error begins with this prefix; the rest
    // of the reader's text is not pinned down.
    EXPECT_EQ(no_key.error().rfind("Error while parsing key: ", 0), 0u) << no_key.error();
    // Keys deep enough to exhaust the reader's stack are refused before parsing;
    // dots in strings and comments do not count.
    std::string deep;
    // Twenty thousand dotted segments are far more than the depth limit allows.
    for (int i = 0; i < 20000; ++i)
        deep += "a.";
    const auto too_deep = zarn::parse_toml("ok = 1\n" + deep + "b = 1\n");
    ASSERT_FALSE(too_deep);
    // Each "a." takes two columns, so the 128th ends at column 256 of the second line; the refusal
    // is reported there, before the reader ever sees the key.
    EXPECT_EQ(too_deep.error(), "Keys nested deeper than 128 levels (line 2, column 256)");
    // The same dotted run inside a basic string, a comment and a multi-line literal string opens
    // no tables and must pass.
    const auto dotted_text =
        zarn::parse_toml("s = \"" + deep + "\" # " + deep + "\nm = '''\n" + deep + "'''\n");
    EXPECT_TRUE(dotted_text) << dotted_text.error();

    // A file that cannot be opened is reported as Unreadable, with the system's wording and the
    // path in quotes.
    const auto missing = zarn::apply_rules_file("/nonexistent/zarn2nd_config_eng.toml", "eng");
    EXPECT_EQ(missing.error_kind(), ErrorKind::Unreadable);
    EXPECT_EQ(missing.error(), "No such file or directory: '/nonexistent/zarn2nd_config_eng.toml'");
}

// The TOML reader recurses once per level of nesting. Tables opened by headers and
// dotted keys count beside inline tables and arrays: a 26 KB file of inline tables
// whose keys have a hundred segments nests some thirteen thousand levels deep, and
// reading it overflowed the stack.
TEST_F(RulesConfig, NestingDeeperThanTheReaderCanTakeIsRefusedWithItsPlace)
{
    // Joins a piece to itself the given number of times, to build deep or long inputs without
    // writing them out.
    const auto repeat = [](const std::string& piece, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += piece;
        return out;
    };
    const std::string too_deep = "Tables and arrays nested deeper than 128 levels";
    // Each opening brace or bracket, and each dot of a dotted key, opens one level. With ten dots
    // per brace, one repeat adds 11 levels in 25 characters, so eleven repeats make 121 levels.
    // The twelfth begins at column 280: its brace is level 122, and its seventh dot, at column
    // 294, is the 129th level. For brackets alone, the 129th "[" sits at column 4 + 129 = 133.
    const struct {
        std::string text;
        std::string error;
    } refused[] = {
        {"x = " + repeat("{" + repeat("a.", 99) + "a = ", 128) + "1" + repeat("}", 128) + "\n",
            too_deep + " (line 1, column 264)"},
        {"x = " + repeat("{" + repeat("a.", 10) + "a = ", 12) + "1" + repeat("}", 12) + "\n",
            too_deep + " (line 1, column 294)"},
        {"a = " + repeat("[", 129) + repeat("]", 129) + "\n", too_deep + " (line 1, column 133)"},
        {"a = " + repeat("{b = ", 129) + "1" + repeat("}", 129) + "\n", too_deep + " (line 1, column 645)"},
        {"a = [\n" + repeat("[", 126) + "{c.d = 1}" + repeat("]", 126) + "]\n",
            too_deep + " (line 2, column 129)"},
        // A header counts from the root, and the keys below it from the header.
        {"[" + repeat("t.", 127) + "u]\nk.l = 1\n", too_deep + " (line 2, column 2)"},
        {"[[" + repeat("t.", 126) + "u]]\nk = []\n", too_deep + " (line 2, column 5)"},
        // A NUL may end the text for the reader; it never belongs in a rules file.
        {"a = 1\n#x" + std::string(1, '\0') + "\nb = 2\n",
            "Error while parsing: a NUL character (a zero byte) stands in the text (line 2, column 3)"},
    };
    // Failure output shows only the first 80 characters, since some of these inputs are very long.
    for (const auto& c : refused) {
        const auto doc = zarn::parse_toml(c.text);
        ASSERT_FALSE(doc) << c.text.substr(0, 80);
        EXPECT_EQ(doc.error(), c.error) << c.text.substr(0, 80);
    }

    // At the limit, and wide rather than deep: siblings, numbers and dates with dots,
    // later headers and lines start again where they should.
    const std::string accepted[] = {
        "a = " + repeat("[", 128) + repeat("]", 128) + "\n",
        "[" + repeat("t.", 127) + "u]\nk = 1\n[v]\nw = " + repeat("[", 127) + repeat("]", 127) + "\n",
        "a = [" + repeat(repeat("[", 100) + repeat("]", 100) + ", ", 50) + "]\n",
        "a = { b.c.d = { e.f = 1 }, g.h = [1.5, 2.25, 1979-05-27T07:32:00.5Z] }\nb = [" + repeat("1.5, ", 500)
            + "]\n",
        repeat("k.", 100) + "v = 1\n" + repeat("l.", 100) + "w = " + repeat("{x = ", 27) + "1"
            + repeat("}", 27) + "\n",
    };
    for (const auto& text : accepted) {
        const auto doc = zarn::parse_toml(text);
        EXPECT_TRUE(doc) << text.substr(0, 80) << ": " << doc.error();
    }
}

TEST_F(RulesConfig, ScanBeforeParsingKeepsTheReadersFaultsAwayAndValidFilesIn)
{
    // The TOML reader's test for whitespace outside ASCII is faulty. Outside strings
    // and comments such a character is refused before the reader looks, so the scan
    // must begin strings where the reader does (not at a quote inside a word, which
    // the reader takes as part of the word) and end them where it does.
    const std::string outside =
        "Error while parsing: a character outside ASCII stands outside a string or comment";
    // A string opened with no closing delimiter anywhere after it is reported at its opening
    // quote, rather than letting the rest of the file count as string text.
    const std::string never_closed =
        "Error while parsing string: the string that begins here is never closed";
    const std::string open_line =
        "Error while parsing string: the string that begins here is not closed on its line";
    const struct {
        std::string text;
        // In "a = 1'…'" the quote belongs to the word 1', so the character in column 7 stands
        // outside any string and is refused, just as the reader would read it.
        std::string error;
    } refused[] = {
        {"a = 1\nkey \xcb\x9e = 2\n", outside + " (line 2, column 5)"},
        {"a = [1'''\xc3\xa9\n", outside + " (line 1, column 10)"},
        {"a = 1'\xc3\xa9'\n", outside + " (line 1, column 7)"},
        {"a = 1.\"\xc3\xa9\"\n", outside + " (line 1, column 8)"},
        {"a = { b = 1.'\xc3\xa9' }\n", outside + " (line 1, column 14)"},
        {"a = true\"\xc3\xa9\"\n", outside + " (line 1, column 10)"},
        {"s = \"x\"\"\xc3\xa9\"\n", outside + " (line 1, column 9)"},
        {"s = \"\"\"a\"\"\"\"\nk = \xc3\xa9\n", outside + " (line 2, column 5)"},
        {"s = '''a'''''\nk = \xc3\xa9\n", outside + " (line 2, column 5)"},
        {"ok = 1\nm = '''\n\xc3\xa9 x\n", never_closed + " (line 2, column 5)"},
        {"m = \"\"\"\xc3\xa9\\\"\"\"", never_closed + " (line 1, column 5)"},
        {"s = \"abc\n\xc3\xa9\"\n", open_line + " (line 1, column 5)"},
        {"s = 'abc\\\n\xc3\xa9'\n", open_line + " (line 1, column 5)"},
        {"s = \"a\\\n\xc3\xa9\"\n", open_line + " (line 1, column 5)"},
        {"s = \"\"\"\\\xc3\xa9\"\"\"\n",
            "Error while parsing string: a backslash before a character outside ASCII begins no escape (line "
            "1, "
            "column 8)"},
        {"s = \"\"\"a\\  \xc3\xa9\"\"\"\n",
            "Error while parsing string: a line-ending backslash must be the last non-whitespace character "
            "on its "
            "line (line 1, column 9)"},
    };
    // Every refusal names the line and column of the first offending character or of the string it
    // belongs to, so each expected message fixes the scan's position exactly.
    for (const auto& c : refused) {
        const auto doc = zarn::parse_toml(c.text);
        ASSERT_FALSE(doc) << c.text;
        EXPECT_EQ(doc.error(), c.error) << c.text;
    }

    // Characters outside ASCII in closed strings, keys and comments are read as written.
    const struct {
        std::string text;
        std::vector<std::string> path;
        std::string value;
    } accepted[] = {
        {"s = \"\xc3\xa9\" # \xc3\xbc\n", {"s"}, "\xc3\xa9"},
        {"m = '''\n\xc3\xa9'''\n", {"m"}, "\xc3\xa9"},
        {"m = \"\"\"\xc3\xa9\"\"\"\"\"\n", {"m"}, "\xc3\xa9\"\""},
        {"m = '''\xc3\xa9''''\n", {"m"}, "\xc3\xa9'"},
        {"m = \"\"\"a\"\"b\"\"\"\n", {"m"}, "a\"\"b"},
        {"e = \"\"\nf = '\xc3\xa9'\n", {"f"}, "\xc3\xa9"},
        {"s = \"\\\"\xc3\xa9\\\\\"\n", {"s"}, "\"\xc3\xa9\\"},
        // The first character after a line-ending backslash.
        {"m = \"\"\"a \\\n   \xc3\xa9\xf0\x9f\x98\x80\"\"\"\n", {"m"}, "a \xc3\xa9\xf0\x9f\x98\x80"},
        {"m = \"\"\"a\\  \r\n\n\t\xf0\x9f\x98\x80 b\"\"\"\n", {"m"}, "a\xf0\x9f\x98\x80 b"},
        {"\"k\xc3\xa9\".'x\xc3\xa9' = 1\n[\"h\xc3\xa9\" . 'i']\nv = { \"\xc3\xa9\" = [\"\xc3\xa9\", "
         "'\xc3\xbc'] }\n",
            {"h\xc3\xa9", "i", "v", "\xc3\xa9", "1"}, "\xc3\xbc"},
        {"a = [ # \xc3\xa9\n  1.5, '\xc3\xa9',\n  [\"\xc3\xbc\"] ]\n", {"a", "1"}, "\xc3\xa9"},
        // A byte order mark may open the file.
        {"\xef\xbb\xbfs = \"\xc3\xa9\"\n", {"s"}, "\xc3\xa9"},
    };
    // Numeric path steps index into arrays and all others look up table keys, so a path can reach
    // a value inside nested inline tables and arrays.
    for (const auto& c : accepted) {
        const auto doc = zarn::parse_toml(c.text);
        ASSERT_TRUE(doc) << c.text << ": " << doc.error();
        const nlohmann::ordered_json* at = &*doc;
        for (const auto& step : c.path)
            at = at->is_array() ? &(*at)[std::stoul(step)] : &(*at)[step];
        EXPECT_EQ(at->get<std::string>(), c.value) << c.text;
    }
}

// Keys stay in the order written, not sorted, including dotted keys and inline tables. Table b
// keeps inner first because its header came before [b], and [[arr]] becomes an array of tables.
TEST_F(RulesConfig, LoadConfigKeepsDocumentOrder)
{
    const auto doc = zarn::parse_toml(R"(zeta = 1
alpha = { y = 1, b = 2 }
dotted.z = 1
dotted.a = 2
[b.inner]
k = 1
[b]
second = 2
first = 1
[[arr]]
q = 1
p = 2
[a]
x = 1
)");
    ASSERT_TRUE(doc) << doc.error();
    EXPECT_EQ(doc->dump(),
        R"({"zeta":1,"alpha":{"y":1,"b":2},"dotted":{"z":1,"a":2},"b":{"inner":{"k":1},"second":2,"first":1},)"
        R"("arr":[{"q":1,"p":2}],"a":{"x":1}})");
}

TEST_F(RulesConfig, TablesOfManyKeysKeepDocumentOrder)
{
    // Such a table once took time quadratic in its length to convert.
    constexpr int n = 100000;
    // Keys are written counting down from k100000 to k1, so a sorted table would put k1 first;
    // document order must keep k100000 first and k1 last.
    std::string text = "[ui]\n";
    for (int i = n; i > 0; --i)
        text += "k" + std::to_string(i) + " = \"" + std::to_string(i) + "\"\n";
    const auto doc = zarn::parse_toml(text);
    ASSERT_TRUE(doc) << doc.error();
    const auto& ui = (*doc)["ui"];
    ASSERT_EQ(ui.size(), std::size_t{n});
    EXPECT_EQ(ui.begin().key(), "k" + std::to_string(n));
    EXPECT_EQ((--ui.end()).key(), "k1");
}

TEST_F(RulesConfig, LoadConfigReadsTheDiscoveredFileOrTheConfigFolder)
{
    TempDir dir;
    // A packaged run makes the configuration folder depend on the temporary directory, so only the
    // files written below are found.
    zarn::set_folders(zarn::Folders::packaged_run(dir.path()));
    fs::create_directories(zarn::CONFIG_DIR());
    std::ofstream(zarn::CONFIG_DIR() / "zarn2nd_config_eng.toml") << "[lang]\nlabel = \"Config folder\"\n";
    std::ofstream(dir / "elsewhere.toml") << "[lang]\nlabel = \"Discovered\"\n";

    // With no discovered languages, the file for the language is read from the configuration
    // folder.
    auto from_folder = zarn::_load_config("eng");
    ASSERT_TRUE(from_folder) << from_folder.error();
    EXPECT_EQ((*from_folder)["lang"]["label"], "Config folder");

    // Once a discovered language points to another file, that file is read instead of the
    // folder's, and a language missing from the list fails.
    zarn::set_langs({{"eng", "English", dir / "elsewhere.toml"}});
    auto discovered = zarn::_load_config("eng");
    ASSERT_TRUE(discovered) << discovered.error();
    EXPECT_EQ((*discovered)["lang"]["label"], "Discovered");
    EXPECT_FALSE(zarn::_load_config("deu"));

    // The languages and the development folders are put back so that later tests read the source
    // tree's files.
    zarn::set_langs({});
    zarn::set_folders(zarn::Folders::development_run(ZARN_SOURCE_DIR));
}

TEST_F(RulesConfig, NameTableTakesLaterEntriesAndSettingNamesLast)
{
    // Flight is named twice, and the later defect entry's name wins. An entry with an empty name
    // and no key adds nothing, and Bare, with no name, maps to itself. The skill keyed Fantasy is
    // overridden by settings_names, which is applied last. The malformed mecha section does not
    // affect building the name table.
    const auto doc = zarn::parse_toml(R"(
[[attributes]]
key = "Flight"
name = "Vol"
[[defects]]
key = "Flight"
name = "Envol"
[[defects]]
name = ""
[[defects]]
key = "Bare"
[skills.a]
key = "Fantasy"
name = "Skill named like a setting"
[settings_names]
Fantasy = "Fantastique"
[mecha]
banned_attributes = "not even an array"
)");
    ASSERT_TRUE(doc) << doc.error();
    const auto names = zarn::_build_name_table(*doc);
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(names.at("Flight"), "Envol");
    EXPECT_EQ(names.at("Bare"), "Bare");
    EXPECT_EQ(names.at("Fantasy"), "Fantastique");
}

}  // namespace
