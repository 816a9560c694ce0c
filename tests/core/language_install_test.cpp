// The file work of the language installation: numbered backups of edited rules
// files, the checked installation that copies all of the chosen files or none, and
// the sweep of what an installation cut short left behind.

#include "BuildPaths.h"
#include "rules/RuleTables.h"
#include "startup/Folders.h"
#include "startup/LanguageInstall.h"
#include "startup/LanguageList.h"
#include "startup/Prefs.h"
#include "startup/StartupSequence.h"

#include "TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using zarn::test::fixture;
using zarn::test::read_file;
using zarn::test::TempDir;

namespace {

// Creates the parent folders first and writes in binary mode, so the file holds exactly the given
// bytes.
void write_text(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Gives an empty set for a missing or unreadable folder. The error_code ends the loop instead of
// throwing.
std::set<std::string> names_in(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.insert(it->path().filename().string());
    return names;
}

// A packaged program folder in a scratch folder, with a bundle of rules files
// (name -> fixture below tests/fixtures/rules).
class Installation : public ::testing::Test {
protected:
    // Points every program folder at a packaged run inside the scratch folder, with the bundle
    // beside it, so installations write only there. TearDown restores the development-run folders
    // for the tests that follow.
    void SetUp() override
    {
        zarn::Folders f = zarn::Folders::packaged_run(_dir / "program");
        f.bundle_dir = _dir / "bundle";
        zarn::set_folders(f);
    }
    void TearDown() override { zarn::set_folders(zarn::Folders::development_run(ZARN_SOURCE_DIR)); }

    // Places a rules fixture under the given name in the bundle's language_files folder and
    // returns the path that the installation calls take.
    fs::path offer(const std::string& name, const std::string& fixture_name)
    {
        const fs::path file = zarn::_bundle_dir() / "language_files" / name;
        write_text(file, read_file(fixture("rules/" + fixture_name)));
        return file;
    }

    TempDir _dir;
};

TEST_F(Installation, EveryReinstallOverAnEditedFileKeepsTheEditInTheNextBackup)
{
    const fs::path eng = offer("zarn2nd_config_eng.toml", "names_only_eng.toml");
    const fs::path installed = zarn::CONFIG_DIR() / "zarn2nd_config_eng.toml";
    const auto install = [&] {
        const zarn::Status done = zarn::install_languages_checked({eng}, "eng");
        ASSERT_TRUE(done) << done.error();
    };
    install();
    EXPECT_EQ(names_in(zarn::CONFIG_DIR()), std::set<std::string>{"zarn2nd_config_eng.toml"});
    // Installing the same file again needs no backup.
    install();
    EXPECT_EQ(names_in(zarn::CONFIG_DIR()).size(), 1u);

    // Each edit differs from the bundled file, so each reinstall must move the edit to the next
    // free backup name, .bak, then .bak.1, then .bak.2, before copying.
    for (const std::string edit : {"# first edit\n", "# second edit\n", "# third edit\n"}) {
        write_text(installed, edit);
        install();
        EXPECT_EQ(read_file(installed), read_file(eng));
    }
    EXPECT_EQ(read_file(zarn::CONFIG_DIR() / "zarn2nd_config_eng.toml.bak"), "# first edit\n");
    EXPECT_EQ(read_file(zarn::CONFIG_DIR() / "zarn2nd_config_eng.toml.bak.1"), "# second edit\n");
    EXPECT_EQ(read_file(zarn::CONFIG_DIR() / "zarn2nd_config_eng.toml.bak.2"), "# third edit\n");

    // The unchecked installation keeps its backups the same way; a gap left by a
    // backup the user removed is filled first.
    fs::remove(zarn::CONFIG_DIR() / "zarn2nd_config_eng.toml.bak.1");
    write_text(installed, "# fourth edit\n");
    ASSERT_TRUE(zarn::install_languages({eng}, "eng"));
    EXPECT_EQ(read_file(zarn::CONFIG_DIR() / "zarn2nd_config_eng.toml.bak.1"), "# fourth edit\n");
    // After the gap is filled, no new backup name appears beyond .bak.2.
    EXPECT_EQ(names_in(zarn::CONFIG_DIR()),
        (std::set<std::string>{"zarn2nd_config_eng.toml", "zarn2nd_config_eng.toml.bak",
            "zarn2nd_config_eng.toml.bak.1", "zarn2nd_config_eng.toml.bak.2"}));
}

// The checked installation tests every chosen file before copying any. It covers TOML that does
// not parse, a formula that fails, and a missing section.
TEST_F(Installation, OneFileThatCannotBeAppliedStopsTheInstallationBeforeAnyCopy)
{
    const fs::path eng = offer("zarn2nd_config_eng.toml", "names_only_eng.toml");
    const fs::path fra = offer("zarn2nd_config_fra.toml", "translated_fra.toml");
    write_text(zarn::CONFIG_DIR() / "zarn2nd_config_eng.toml", "# my edits\n");
    const struct {
        const char* name;
        const char* fixture;
        std::string message_start;
    } cases[] = {
        {"zarn2nd_config_brk.toml", "broken_toml.toml",
            "zarn2nd_config_brk.toml cannot be installed:\nError while parsing"},
        {"zarn2nd_config_frm.toml", "broken_formula.toml",
            "zarn2nd_config_frm.toml cannot be installed:\nFormula 'Default': "},
        {"zarn2nd_config_mis.toml", "broken_missing_section.toml",
            "zarn2nd_config_mis.toml cannot be installed:\n"},
    };
    for (const auto& c : cases) {
        const fs::path bad = offer(c.name, c.fixture);
        EXPECT_FALSE(zarn::check_installable(bad)) << c.name;
        // The bad file sits between two good ones, so a copy made before it or after it would both
        // show up as extra files.
        const zarn::Status done = zarn::install_languages_checked({eng, bad, fra}, "eng");
        ASSERT_FALSE(done) << c.name;
        // rfind with position 0 equals 0 only when the message starts with the expected text.
        EXPECT_EQ(done.error().rfind(c.message_start, 0), 0u) << done.error();
        // Nothing copied, nothing created, no language stored.
        EXPECT_EQ(names_in(zarn::CONFIG_DIR()), std::set<std::string>{"zarn2nd_config_eng.toml"}) << c.name;
        EXPECT_EQ(read_file(zarn::CONFIG_DIR() / "zarn2nd_config_eng.toml"), "# my edits\n");
        EXPECT_FALSE(fs::exists(zarn::CHARS_DIR()));
        EXPECT_FALSE(fs::exists(zarn::PREFS_FILE()));
    }
    EXPECT_TRUE(zarn::check_installable(eng));
    EXPECT_TRUE(zarn::check_installable(fra));
}

// A folder with the ".new" name of fra's copy blocks that copy. The installation must then remove
// eng's copy, so the edited eng file stays as it was and no preferences are written. The blocking
// folder itself stays, since the program did not make it.
TEST_F(Installation, AFailedCopyRemovesTheCopiesMadeAndChangesNoInstalledFile)
{
    const fs::path eng = offer("zarn2nd_config_eng.toml", "names_only_eng.toml");
    const fs::path fra = offer("zarn2nd_config_fra.toml", "translated_fra.toml");
    write_text(zarn::CONFIG_DIR() / "zarn2nd_config_eng.toml", "# my edits\n");
    // Something in the way of the second file's copy.
    fs::create_directories(zarn::CONFIG_DIR() / "zarn2nd_config_fra.toml.new" / "inside");

    const zarn::Status done = zarn::install_languages_checked({eng, fra}, "fra");
    ASSERT_FALSE(done);
    EXPECT_EQ(
        done.error().rfind("Could not copy zarn2nd_config_fra.toml to " + zarn::CONFIG_DIR().string(), 0), 0u)
        << done.error();
    EXPECT_EQ(names_in(zarn::CONFIG_DIR()),
        (std::set<std::string>{"zarn2nd_config_eng.toml", "zarn2nd_config_fra.toml.new"}));
    EXPECT_EQ(read_file(zarn::CONFIG_DIR() / "zarn2nd_config_eng.toml"), "# my edits\n");
    EXPECT_FALSE(fs::exists(zarn::PREFS_FILE()));

    // With the obstacle gone, the same call succeeds. The edited eng file moves to .bak, fra is
    // installed, the chosen language is stored in the preferences, and the MECHA folder is
    // created.
    fs::remove_all(zarn::CONFIG_DIR() / "zarn2nd_config_fra.toml.new");
    ASSERT_TRUE(zarn::install_languages_checked({eng, fra}, "fra"));
    EXPECT_EQ(names_in(zarn::CONFIG_DIR()),
        (std::set<std::string>{
            "zarn2nd_config_eng.toml", "zarn2nd_config_eng.toml.bak", "zarn2nd_config_fra.toml"}));
    EXPECT_EQ(zarn::_load_prefs().dump(), R"({"lang":"fra"})");
    EXPECT_TRUE(fs::is_directory(zarn::MECHA_DIR()));
}

TEST_F(Installation, TheNextStartSweepsOnlyTheCopiesAnInstallationLeftBehind)
{
    // The config folder holds a valid eng rules file, so startup can load rules without asking
    // anything.
    const std::string eng = read_file(fixture("rules/names_only_eng.toml"));
    write_text(zarn::CONFIG_DIR() / "zarn2nd_config_eng.toml", eng);
    const std::vector<std::string> leftovers = {
        "zarn2nd_config_eng.toml.part", "zarn2nd_config_fra.toml.new", "zarn2nd_config_deu.toml.new.part"};
    const std::vector<std::string> kept = {"zarn2nd_config_eng.toml", "zarn2nd_config_eng.toml.bak",
        "zarn2nd_config_eng.toml.bak.1", "notes.part", "my.toml.new", "zarn2nd_config_ita.toml.partial"};
    for (const auto& name : leftovers)
        write_text(zarn::CONFIG_DIR() / name, "half a copy");
    for (const auto& name : kept)
        if (name != "zarn2nd_config_eng.toml")
            write_text(zarn::CONFIG_DIR() / name, "the user's");
    // A link and a folder of a leftover's name are not the program's copies.
    fs::create_symlink("notes.part", zarn::CONFIG_DIR() / "zarn2nd_config_spa.toml.part");
    fs::create_directories(zarn::CONFIG_DIR() / "zarn2nd_config_nld.toml.new");
    write_text(zarn::ARSENAL_DIR() / "ZARN2nd_Native_Arsenal.json.part", "half a copy");
    write_text(zarn::ARSENAL_DIR() / "mine.json.part", "the user's");

    // Emptying the rule and language tables makes startup load them from the config folder. Each
    // callback fails the test if startup asks a question or ends the program.
    zarn::set_rules({});
    zarn::set_langs({});
    const auto outcome = zarn::prepare_startup_rules(
        [](const std::string&) {
            ADD_FAILURE() << "no dialog expected";
            return false;
        },
        [](int) { ADD_FAILURE() << "no end expected"; });
    ASSERT_TRUE(outcome.ready) << outcome.box_text;

    std::set<std::string> expected(kept.begin(), kept.end());
    expected.insert({"zarn2nd_config_spa.toml.part", "zarn2nd_config_nld.toml.new"});
    // The names in kept show that only the program's own copy names are swept: a rules or arsenal
    // file name ending in .part, .new or .new.part. The user's files stay, even those that share
    // such an ending.
    EXPECT_EQ(names_in(zarn::CONFIG_DIR()), expected);
    EXPECT_EQ(names_in(zarn::ARSENAL_DIR()), std::set<std::string>{"mine.json.part"});
    // Clears the tables again so that later tests do not see the rules loaded here.
    zarn::set_rules({});
    zarn::set_langs({});
}

}  // namespace
