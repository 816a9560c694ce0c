/*
 * Exercises the start-up path: the folder layout picked by a marker beside the executable, reading
 * and rewriting preferences, finding installed language files, choosing the start-up language, the
 * full rule-loading sequence, the recent-files list and which recovery files count as orphaned.
 * Most tests point the global folders at a fresh temporary folder through ScratchFolders, whose
 * destructor points them back at the source tree. Tests that set the language or rules globals
 * clear them by hand. The dialog and exit callbacks are lambdas that record their arguments
 * instead of showing anything or ending the process. Each case can then check whether the dialog
 * ran, with which reason, and which exit status would have been used.
 */
#include "BuildPaths.h"
#include "startup/Folders.h"
#include "startup/LanguageDiscovery.h"
#include "startup/LanguageList.h"
#include "startup/Prefs.h"
#include "startup/RecentFiles.h"
#include "startup/RecoveryFiles.h"
#include "startup/StartupLanguage.h"
#include "startup/StartupSequence.h"
#include "rules/RuleTables.h"

#include "TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using zarn::test::read_file;
using zarn::test::TempDir;
using Json = nlohmann::ordered_json;

namespace {

// Creates any missing parent folders first, so a test can write at any depth below a fresh
// temporary folder. Binary mode writes the bytes exactly as given, and an empty text still leaves
// a file, which is enough to make a path exist.
void write_text(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Points the folders at a scratch packaged or development folder for one test.
class ScratchFolders {
public:
    // _dir is built before this body runs, so its path already exists when the folders are pointed
    // at it.
    explicit ScratchFolders(bool packaged)
    {
        zarn::set_folders(packaged ? zarn::Folders::packaged_run(_dir.path())
                                   : zarn::Folders::development_run(_dir.path()));
    }
    // Restores the development layout at the source tree, the state the other tests expect, even
    // when a failed ASSERT leaves the test early.
    ~ScratchFolders() { zarn::set_folders(zarn::Folders::development_run(ZARN_SOURCE_DIR)); }
    const fs::path& root() const { return _dir.path(); }

private:
    TempDir _dir;
};

// The smallest language file that discovery lists with a label of its own: a [lang] table holding
// a string label.
const char* const LABELLED_ENG = "[lang]\nlabel = \"English\"\n";

// The same executable path gives a development run without the marker and a packaged run with it.
// A development run resolves every folder from the source tree, whatever the executable's own
// location.
TEST(Folders, PackagedOrDevelopmentByTheMarkerBesideTheExecutable)
{
    TempDir dir;
    write_text(dir / "bin" / "zarn2nd", "");
    const auto dev = zarn::Folders::for_executable(dir / "bin" / "zarn2nd");
    EXPECT_FALSE(dev.packaged);
    EXPECT_EQ(dev.exe_dir, fs::path(ZARN_SOURCE_DIR));
    EXPECT_EQ(dev.bundle_dir, fs::path(ZARN_SOURCE_DIR));
    EXPECT_EQ(dev.config_dir, fs::path(ZARN_SOURCE_DIR) / "zarn2nd_language_files");
    EXPECT_EQ(dev.prefs_file, fs::path(ZARN_SOURCE_DIR) / "zarn2nd_prefs.json");

    // Adding only the marker switches the layout: every folder and the preferences file now sit
    // beside the executable.
    write_text(dir / "bin" / zarn::PORTABLE_MARKER, "");
    const auto packaged = zarn::Folders::for_executable(dir / "bin" / "zarn2nd");
    const fs::path bin = dir / "bin";
    EXPECT_TRUE(packaged.packaged);
    EXPECT_EQ(packaged.exe_dir, bin);
    EXPECT_EQ(packaged.bundle_dir, bin);
    EXPECT_EQ(packaged.config_dir, bin / "ZARN2nd Config");
    EXPECT_EQ(packaged.chars_dir, bin / "ZARN2nd Characters");
    EXPECT_EQ(packaged.arsenal_dir, bin / "ZARN2nd Arsenal");
    EXPECT_EQ(packaged.mecha_dir, bin / "ZARN2nd Mecha");
    EXPECT_EQ(packaged.prefs_file, bin / "zarn2nd_prefs.json");

    // init_folders installs the layout globally; this test does not use ScratchFolders, so the
    // development layout is restored by hand at the end.
    zarn::init_folders(bin / "zarn2nd");
    EXPECT_EQ(zarn::CONFIG_DIR(), bin / "ZARN2nd Config");
    EXPECT_FALSE(fs::exists(bin / "ZARN2nd Config"));  // nothing is created at start
    zarn::set_folders(zarn::Folders::development_run(ZARN_SOURCE_DIR));
}

// A path comes back as a string only when it names an existing directory; a missing path or a
// regular file gives nullopt.
TEST(Folders, DefaultDirOnlyForExistingFolders)
{
    TempDir dir;
    write_text(dir / "file.json", "{}");
    EXPECT_EQ(zarn::_default_dir(dir.path()), dir.path().string());
    EXPECT_EQ(zarn::_default_dir(dir / "missing"), std::nullopt);
    EXPECT_EQ(zarn::_default_dir(dir / "file.json"), std::nullopt);
}

// Each case starts from a fresh packaged scratch folder. No file, an empty file, an array, a bare
// string, a truncated object and a value with an invalid UTF-8 byte all read as {}. Only a
// well-formed object is kept, and ordered_json keeps its keys in file order in the dump.
TEST(Prefs, AnythingButAnObjectReadsAsEmpty)
{
    const struct {
        const char* content;  // nullptr: no file
        const char* expected;
    } cases[] = {
        {nullptr, "{}"},
        {"", "{}"},
        {"[\"eng\"]", "{}"},
        {"\"eng\"", "{}"},
        {"{\"lang\": \"eng\"", "{}"},
        {"{\"lang\": \"\xff\"}", "{}"},
        {"{\"scheme\": \"Custom\", \"lang\": \"fra\", \"x\": [1]}",
            "{\"scheme\":\"Custom\",\"lang\":\"fra\",\"x\":[1]}"},
    };
    for (const auto& c : cases) {
        ScratchFolders folders(true);
        if (c.content)
            write_text(zarn::PREFS_FILE(), c.content);
        const Json prefs = zarn::_load_prefs();
        EXPECT_TRUE(prefs.is_object());
        EXPECT_EQ(prefs.dump(), c.expected) << (c.content ? c.content : "(no file)");
    }
}

TEST(Prefs, APipeAsThePreferencesFileReadsAsEmptyWithoutWaiting)
{
    // Reading a pipe that no one writes to would block start-up for ever.
    ScratchFolders folders(true);
    write_text(zarn::CONFIG_DIR() / "zarn2nd_config_eng.toml", LABELLED_ENG);
    // A named pipe at the preferences path; a plain open of it for reading would wait for a writer
    // that never comes.
    ASSERT_EQ(::mkfifo(zarn::PREFS_FILE().c_str(), 0600), 0);
    EXPECT_EQ(zarn::_load_prefs(), Json::object());
    bool dialog_shown = false;
    // With English installed and nothing stored, English is picked without the dialog; the dialog
    // lambda would return true through the assignment.
    const auto chosen =
        zarn::_pick_startup_lang([&](const std::string&) { return dialog_shown = true; }, [](int) {});
    EXPECT_EQ(chosen, std::optional<std::string>("eng"));
    EXPECT_FALSE(dialog_shown);
}

// Each save rewrites the whole file: existing keys keep their place, unknown ones such as
// future_key are carried over and new ones are appended. The output uses two-space indentation and
// has no trailing newline.
TEST(Prefs, RewriteKeepsPlacesCarriesUnknownKeysAndAppendsNewOnes)
{
    ScratchFolders folders(true);
    write_text(zarn::PREFS_FILE(), "{\"scheme\": \"Forest\", \"future_key\": {\"a\": 1}, \"lang\": \"eng\"}");
    zarn::save_pref("lang", "fra");
    zarn::save_pref("custom_colours", Json::object({{"BG", "#000000"}}));
    EXPECT_EQ(read_file(zarn::PREFS_FILE()),
        "{\n  \"scheme\": \"Forest\",\n  \"future_key\": {\n    \"a\": 1\n  },\n"
        "  \"lang\": \"fra\",\n  \"custom_colours\": {\n    \"BG\": \"#000000\"\n  }\n}");
}

// The folders now point at a root that does not exist. The save neither creates it nor throws, and
// the next load reads {}; ScratchFolders still restores the layout afterwards.
TEST(Prefs, WriteFailureIsIgnored)
{
    ScratchFolders folders(true);
    zarn::set_folders(zarn::Folders::packaged_run(folders.root() / "gone"));
    zarn::_save_prefs(Json::object({{"lang", "eng"}}));
    EXPECT_FALSE(fs::exists(folders.root() / "gone"));
    EXPECT_EQ(zarn::_load_prefs(), Json::object());
}

// One discovery case: the run kind, the files to write below CONFIG_DIR and the expected (code,
// label) pairs in order.
struct DiscoveryCase {
    const char* name;
    bool packaged;
    std::map<std::string, std::string> files;  // path below CONFIG_DIR -> content
    std::vector<std::pair<std::string, std::string>> expected;  // code, label
};

TEST(LanguageDiscovery, FindsInstalledLanguages)
{
    // Inline tables under keys of a hundred dotted segments, 128 of them one in
    // another: too deep for the TOML reader, which once overflowed its stack on it.
    std::string nested = "x = ";
    // Each of the 128 rounds opens an inline table under a key of 99 "a." segments plus a final
    // "a", giving 100 segments. The "1" and 128 closing braces after the loop balance it.
    for (int i = 0; i < 128; ++i) {
        nested += "{";
        for (int k = 0; k < 99; ++k)
            nested += "a.";
        nested += "a = ";
    }
    nested += "1" + std::string(128, '}') + "\n";
    // The code is the part after the last underscore, so pt_br gives br and x_fra gives fra. A
    // missing label falls back to the code in capitals, and a non-string label (label = 3) does
    // too. A file that fails to parse, has lang as a non-table or does not match
    // zarn2nd_config_*.toml is left out.
    const DiscoveryCase cases[] = {
        {"sorted by file name, label or code in capitals", true,
            {{"zarn2nd_config_fra.toml", "[ui]\n"}, {"zarn2nd_config_eng.toml", LABELLED_ENG},
                {"zarn2nd_config_pt_br.toml", "[lang]\nlabel = \"Português\"\n"}},
            {{"eng", "English"}, {"fra", "FRA"}, {"br", "Português"}}},
        {"unreadable, invalid or lang no table: left out", true,
            {{"zarn2nd_config_deu.toml", "[lang\n"}, {"zarn2nd_config_ita.toml", "lang = \"Italiano\"\n"},
                {"zarn2nd_config_spa.toml", "[lang]\nlabel = 3\n"}, {"zarn2nd_config_eng.toml", LABELLED_ENG},
                {"other.toml", LABELLED_ENG}, {"zarn2nd_config_nld.txt", LABELLED_ENG}},
            {{"eng", "English"}, {"spa", "SPA"}}},
        {"a file nested too deep to read: left out, the others read", true,
            {{"zarn2nd_config_deu.toml", "[lang]\nlabel = \"Deutsch\"\n" + nested},
                {"zarn2nd_config_eng.toml", LABELLED_ENG}},
            {{"eng", "English"}}},
        {"machine_translated is scanned only in a development run", true,
            {{"zarn2nd_config_eng.toml", LABELLED_ENG},
                {"machine_translated/zarn2nd_config_fra.toml", "[lang]\nlabel = \"Français\"\n"}},
            {{"eng", "English"}}},
        {"development run scans machine_translated after the main folder", false,
            {{"zarn2nd_config_eng.toml", LABELLED_ENG},
                {"machine_translated/zarn2nd_config_eng.toml", "[lang]\nlabel = \"Machine English\"\n"},
                {"machine_translated/zarn2nd_config_fra.toml", "[lang]\nlabel = \"Français\"\n"}},
            {{"eng", "English"}, {"fra", "Français"}}},
        {"a code is taken by its first file even when that one is broken", false,
            {{"zarn2nd_config_fra.toml", "[lang]\nlabel = \n"},
                {"machine_translated/zarn2nd_config_fra.toml", "[lang]\nlabel = \"Français\"\n"}},
            {}},
        {"two names with one code: the first by name wins", true,
            {{"zarn2nd_config_x_fra.toml", "[lang]\nlabel = \"X\"\n"},
                {"zarn2nd_config_fra.toml", "[lang]\nlabel = \"Plain\"\n"}},
            {{"fra", "Plain"}}},
        {"no configuration folder", true, {}, {}},
    };
    // Every case gets a fresh scratch folder of its own run kind, so files from one case never
    // reach the next.
    for (const auto& c : cases) {
        ScratchFolders folders(c.packaged);
        for (const auto& [path, content] : c.files)
            write_text(zarn::CONFIG_DIR() / path, content);
        std::vector<std::pair<std::string, std::string>> got;
        // Besides the code and label, every listed language must name a rules file that exists.
        for (const auto& lang : zarn::_available_langs()) {
            got.emplace_back(lang.code, lang.label);
            EXPECT_TRUE(fs::exists(lang.file)) << c.name;
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// The main folder's files come first, sorted by name, then the machine_translated ones, sorted. A
// machine-translated fra is dropped because the main folder already has one, and readme.txt is
// skipped.
TEST(LanguageDiscovery, BundledFilesMainFolderFirstEachNameOnce)
{
    ScratchFolders folders(true);
    const fs::path lf = zarn::_bundle_dir() / "language_files";
    for (const char* name : {"zarn2nd_config_fra.toml", "zarn2nd_config_eng.toml", "readme.txt"})
        write_text(lf / name, "");
    for (const char* name : {"zarn2nd_config_fra.toml", "zarn2nd_config_deu.toml", "zarn2nd_config_cat.toml"})
        write_text(lf / "machine_translated" / name, "");
    const std::vector<fs::path> expected{lf / "zarn2nd_config_eng.toml", lf / "zarn2nd_config_fra.toml",
        lf / "machine_translated" / "zarn2nd_config_cat.toml",
        lf / "machine_translated" / "zarn2nd_config_deu.toml"};
    EXPECT_EQ(zarn::_bundled_tomls(), expected);
}

// The fields up to dialog_accepts set up the case; the last two are the expected outcome.
struct PickCase {
    const char* name;
    std::vector<std::string> installed;  // codes with a rules file
    const char* prefs;  // nullptr: no preferences file
    std::optional<std::string> dialog_stores;  // what the dialog writes as lang
    bool dialog_accepts;
    // expected
    std::optional<std::string> dialog_reason;  // nullopt: dialog not shown
    std::optional<std::string> start_lang;  // nullopt: process ended with 0
};

TEST(StartupLanguage, ChoosesFromPreferencesAndInstalledFiles)
{
    // The reason text the dialog receives when the stored language has no file.
    const std::string deu_reason = zarn::missing_language_reason("deu");
    // The dialog gets an empty reason when nothing is installed, when there is no preference and
    // no English, or when the stored language and every other one are gone. Accepting without
    // storing a language still ends the process with status 0.
    const PickCase cases[] = {
        {"first start with English installed", {"eng"}, nullptr, {}, false, {}, "eng"},
        {"stored language installed", {"eng", "fra"}, "{\"lang\": \"fra\"}", {}, false, {}, "fra"},
        {"empty stored language counts as unset", {"eng"}, "{\"lang\": \"\"}", {}, false, {}, "eng"},
        {"preferences no object", {"eng"}, "[\"fra\"]", {}, false, {}, "eng"},
        {"nothing installed, cancelled", {}, nullptr, {}, false, "", std::nullopt},
        {"nothing installed, dialog installs", {}, nullptr, "eng", true, "", "eng"},
        {"stored language gone", {"eng", "fra"}, "{\"lang\": \"deu\"}", "fra", true, deu_reason, "fra"},
        {"stored language gone, cancelled", {"eng", "fra"}, "{\"lang\": \"deu\"}", {}, false, deu_reason,
            std::nullopt},
        {"stored language and all others gone: no reason", {}, "{\"lang\": \"deu\"}", "eng", true, "", "eng"},
        {"no preference and no English", {"fra"}, nullptr, "fra", true, "", "fra"},
        {"dialog accepted but stored nothing", {"fra"}, nullptr, {}, true, "", std::nullopt},
    };
    for (const auto& c : cases) {
        ScratchFolders folders(true);
        for (const auto& code : c.installed)
            write_text(zarn::CONFIG_DIR() / ("zarn2nd_config_" + code + ".toml"), "[lang]\n");
        if (c.prefs)
            write_text(zarn::PREFS_FILE(), c.prefs);

        std::optional<std::string> reason_shown;
        std::optional<int> exit_status;
        // The dialog records its reason, then stores a language before returning, as a real dialog
        // that installs one would.
        const auto dialog = [&](const std::string& reason) {
            reason_shown = reason;
            if (c.dialog_stores)
                zarn::save_pref("lang", *c.dialog_stores);
            return c.dialog_accepts;
        };
        // The exit callback only records the status, so the picker's ending branch runs without
        // ending the test process.
        const auto chosen = zarn::_pick_startup_lang(dialog, [&](int status) { exit_status = status; });

        EXPECT_EQ(reason_shown, c.dialog_reason) << c.name;
        EXPECT_EQ(chosen, c.start_lang) << c.name;
        // An exit with status 0 is expected exactly when no language is chosen.
        EXPECT_EQ(exit_status, c.start_lang ? std::nullopt : std::optional<int>(0)) << c.name;
        // Picking never creates the preferences file by itself. For example, the first start with
        // English installed does not store "eng".
        if (!c.prefs && !c.dialog_stores) {
            EXPECT_FALSE(fs::exists(zarn::PREFS_FILE())) << c.name;
        }
    }
}

// One run of the whole sequence: the files present, what the dialog does and the expected outcome,
// message box and language list.
struct SequenceCase {
    const char* name;
    const char* installed_eng;  // content of the English file; nullptr: none
    const char* dialog_installs;  // file the dialog copies in as "fra"; nullptr: none
    const char* dialog_stores;  // language the dialog stores; nullptr: cancels
    bool ready;
    int exit_status;
    std::string box_title;
    std::string box_text;
    std::vector<std::string> listed;  // LANGS codes afterwards
};

TEST(StartupSequence, AppliesTheChosenLanguageOrSaysWhyItCannot)
{
    // A known-good English rules file. Replacing its 7-character quoted formula "v * 2" with
    // "sqrt(v)" makes the formula check refuse a call outside the allowed list.
    const std::string good = read_file(zarn::test::fixture("rules/names_only_eng.toml"));
    std::string bad_formula = good;
    bad_formula.replace(bad_formula.find("\"v * 2\""), 7, "\"sqrt(v)\"");
    // Only the start of this message is fixed; the file path that follows varies, so the text is
    // compared by prefix below.
    const std::string gone =
        "The rules file of the language 'deu' cannot be used:\n\nNo such file or directory: '";

    const SequenceCase cases[] = {
        {"English installed", good.c_str(), nullptr, nullptr, true, 0, "", "", {"eng"}},
        {"forbidden call in the start-up language", bad_formula.c_str(), nullptr, nullptr, false, 1,
            zarn::INVALID_FORMULA_TITLE,
            "The TOML configuration contains an unsafe formula:\n\nFormula 'Default': forbidden call 'sqrt' "
            "— only "
            "['abs', 'float', 'int', 'max', 'min', 'round'] are allowed.\n\nOnly arithmetic expressions are "
            "allowed.\nThe application cannot start.",
            {"eng"}},
        {"the dialog installs a language: it is listed", nullptr, good.c_str(), "fra", true, 0, "", "",
            {"fra"}},
        {"the dialog stores a language without a file", nullptr, nullptr, "deu", false, 1,
            zarn::UNUSABLE_RULES_TITLE, gone, {}},
        {"installation cancelled", nullptr, nullptr, nullptr, false, 0, "", "", {}},
    };
    for (const auto& c : cases) {
        ScratchFolders folders(true);
        // Both globals are emptied before each case, so the lists and rules checked afterwards
        // come only from this run.
        zarn::set_rules({});
        zarn::set_langs({});
        if (c.installed_eng)
            write_text(zarn::CONFIG_DIR() / "zarn2nd_config_eng.toml", c.installed_eng);
        const auto dialog = [&](const std::string&) {
            if (c.dialog_installs)
                write_text(zarn::CONFIG_DIR() / "zarn2nd_config_fra.toml", c.dialog_installs);
            if (c.dialog_stores)
                zarn::save_pref("lang", c.dialog_stores);
            // The dialog accepts only when it stores a language; a nullptr store plays a cancel.
            return c.dialog_stores != nullptr;
        };
        std::optional<int> ended;
        const auto outcome = zarn::prepare_startup_rules(dialog, [&](int status) { ended = status; });

        EXPECT_EQ(outcome.ready, c.ready) << c.name;
        EXPECT_EQ(outcome.exit_status, c.exit_status) << c.name;
        EXPECT_EQ(outcome.box_title, c.box_title) << c.name;
        // Only the expected length is compared, so an expected "" matches any text and the ready
        // cases do not check the box text.
        EXPECT_EQ(outcome.box_text.substr(0, c.box_text.size()), c.box_text) << c.name;
        std::vector<std::string> listed;
        for (const auto& lang : zarn::LANGS())
            listed.push_back(lang.code);
        EXPECT_EQ(listed, c.listed) << c.name;
        // When ready, the rules are those of the first listed language and their attributes are
        // loaded. On failure the attributes stay empty, so nothing is half applied.
        if (c.ready) {
            EXPECT_EQ(zarn::rules().LANG, listed.front()) << c.name;
            EXPECT_FALSE(zarn::rules().ATTRIBUTES.empty()) << c.name;
        } else {
            EXPECT_TRUE(zarn::rules().ATTRIBUTES.empty()) << c.name;
        }
    }
    // Clears the globals the last case may have set, so later tests do not inherit them.
    zarn::set_rules({});
    zarn::set_langs({});
}

// The crafted list holds a 1 MiB path, a number, an empty string, a path with an embedded NUL, a
// path one character over RECENT_PATH_LIMIT and a duplicate, and every one of them is dropped. The
// fourteen paths added afterwards make fifteen valid ones, /ok/0 to /ok/14. These are cut to
// RECENT_LIMIT, so the list runs from 0 to 9, which only works out because the duplicate was
// removed.
TEST(RecentFiles, ACraftedListIsCutToTenSaneEntries)
{
    const std::string huge(1024 * 1024, 'x');
    const std::string too_long = "/" + std::string(zarn::RECENT_PATH_LIMIT, 'y');
    Json prefs = Json::object();
    prefs["recent"] =
        Json::array({huge, 42, "", std::string("/a\0b", 4), too_long, "/ok/0.json", "/ok/0.json"});
    for (int i = 1; i < 15; ++i)
        prefs["recent"].push_back("/ok/" + std::to_string(i) + ".json");
    const auto list = zarn::recent_files_in(prefs);
    ASSERT_EQ(list.size(), zarn::RECENT_LIMIT);
    EXPECT_EQ(list.front(), "/ok/0.json");
    EXPECT_EQ(list.back(), "/ok/9.json");
    // A refused path is not put on the list either, so it is never written.
    EXPECT_EQ(zarn::with_recent_file(list, huge), list);
    // On an empty list the new path becomes the only entry.
    EXPECT_EQ(zarn::with_recent_file({}, "/ok/new.json"), std::vector<std::string>{"/ok/new.json"});
}

TEST(RecoveryFiles, AKilledProcessThatIsStillAZombieHasEnded)
{
    // The child waits in pause() until it is killed, so it is still running when its start time is
    // read.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::pause();
        ::_exit(0);
    }
    // Its start time, while it runs.
    std::string stat_line;
    // The command name in /proc/<pid>/stat is in parentheses and may contain spaces, so parsing
    // starts two characters past the last ')'. That position is field 3. Reading on through field
    // 22 leaves the start time in field.
    std::getline(std::ifstream("/proc/" + std::to_string(child) + "/stat"), stat_line);
    std::istringstream fields(stat_line.substr(stat_line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i)
        fields >> field;
    // The identity is built from the process id and start time with an empty instance.
    const zarn::ProcessIdentity writer{child, field, ""};
    EXPECT_TRUE(writer.running());

    ::kill(child, SIGKILL);
    // Not collected yet: the process stays a zombie until waitpid below.
    siginfo_t info{};
    // WNOWAIT waits for the exit but leaves the child unreaped, a zombie whose /proc entry still
    // exists; running() must already say false.
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT), 0);
    EXPECT_FALSE(writer.running());
    ::waitpid(child, nullptr, 0);
    EXPECT_FALSE(writer.running());
}

TEST(RecoveryFiles, ANewProgramWithTheCrashedOnesProcessIdDoesNotTakeItsFiles)
{
    TempDir dir;
    // Recovery files belong to this process when id, start time and instance all match. Here only
    // the instance differs, or is empty, so the two older files are offered.
    const zarn::ProcessIdentity self = zarn::ProcessIdentity::of_this_process();
    const Json record = Json::object({{"name", "Kara"}});
    // The same process id and start time (a reboot or a container gave them again),
    // another run of the program, which ended.
    zarn::ProcessIdentity crashed = self;
    crashed.instance = std::string(32, 'a');
    ASSERT_TRUE(zarn::write_recovery_file(
        dir.path() / "recovery-old-1.json", zarn::recovery_file_bytes(crashed, "", 0, record))
                    .ok());
    // An earlier version's file (no instance) naming this process.
    crashed.instance.clear();
    ASSERT_TRUE(zarn::write_recovery_file(
        dir.path() / "recovery-old-2.json", zarn::recovery_file_bytes(crashed, "", 0, record))
                    .ok());
    // This program's own file is not offered.
    ASSERT_TRUE(zarn::write_recovery_file(
        zarn::recovery_file_path(dir.path(), 1), zarn::recovery_file_bytes(self, "", 0, record))
                    .ok());
    const auto found = zarn::orphaned_recovery_files(dir.path());
    // Exactly the two foreign files are found, and this process's own file is not among them.
    ASSERT_EQ(found.size(), 2u);
    for (const auto& entry : found)
        EXPECT_NE(entry.path, zarn::recovery_file_path(dir.path(), 1));
}

TEST(RecoveryFiles, TheWriteNeverFollowsALinkAtItsName)
{
    TempDir dir;
    const fs::path elsewhere = dir.path() / "elsewhere.txt";
    write_text(elsewhere, "precious");
    const fs::path folder = dir.path() / "recovery";
    fs::create_directories(folder);
    const fs::path link = folder / "recovery-x-1.json";
    const fs::path dangling = folder / "recovery-x-2.json";
    // One link points at an existing file and one points nowhere. The write must refuse both with
    // an error mentioning "symbolic link" and leave each link in place. The target's contents must
    // stay unchanged and the dangling target must not be created.
    fs::create_symlink(elsewhere, link);
    fs::create_symlink(dir.path() / "created.txt", dangling);
    for (const fs::path& path : {link, dangling}) {
        const zarn::Status written = zarn::write_recovery_file(path, "{}");
        EXPECT_FALSE(written.ok()) << path;
        EXPECT_NE(written.error().find("symbolic link"), std::string::npos) << written.error();
        EXPECT_TRUE(fs::is_symlink(path)) << path;
    }
    EXPECT_EQ(read_file(elsewhere), "precious");
    EXPECT_FALSE(fs::exists(dir.path() / "created.txt"));
}

}  // namespace
