// The desktop's file types of the program (packaging/zarn2nd-mime.xml): files as the
// program writes them are recognised by their content as characters, mecha and
// arsenals, and other JSON files stay application/json. The types are put into a
// private shared-mime-info database and looked up with `mimetype`, which is what
// `xdg-mime query filetype` runs outside a full desktop environment.

#include "ModelFixtures.h"

#include "BuildPaths.h"
#include "model/CharacterFile.h"
#include "model/MechaState.h"
#include "output/ArsenalFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

using namespace zarn;
using namespace zarn::test;

namespace {

std::string quoted(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}

// Standard output of a shell command, without the final line break.
std::string output_of(const std::string& command)
{
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string out;
    if (!pipe)
        return out;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get()))
        out += buffer.data();
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

bool have_tool(const char* name)
{
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

void write(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class FileTypes : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        for (const char* tool : {"update-mime-database", "mimetype"})
            ASSERT_TRUE(have_tool(tool)) << tool << " is missing (bash scripts/setup.sh)";
        // The freedesktop.org types (application/json among them) and the program's.
        const std::filesystem::path packages = dir / "data/mime/packages";
        std::filesystem::create_directories(packages);
        std::filesystem::copy_file(
            "/usr/share/mime/packages/freedesktop.org.xml", packages / "freedesktop.org.xml");
        std::filesystem::copy_file(
            std::filesystem::path(ZARN_SOURCE_DIR) / "packaging/zarn2nd-mime.xml", packages / "zarn2nd.xml");
        ASSERT_EQ(
            std::system(("update-mime-database " + quoted(dir / "data/mime") + " >/dev/null 2>&1").c_str()),
            0);
    }

    std::string type_of(const std::filesystem::path& file)
    {
        return output_of("XDG_DATA_HOME=" + quoted(dir / "none") + " XDG_DATA_DIRS=" + quoted(dir / "data")
            + " mimetype --brief " + quoted(file) + " 2>&1");
    }

    TempDir dir;
};

// A character with everything that may stand before its identifying members (a long
// name, notes) and a mecha of its own, whose "details" must not make it a mecha file.
std::unique_ptr<CharacterState> full_character()
{
    auto state = std::make_unique<CharacterState>();
    state->char_name.set(std::string(300, 'K'));
    state->char_details.set(std::string(2000, 'n'));
    auto mecha = state->new_mecha();
    mecha->name.set("Walker");
    mecha->details.set("Six legs.");
    state->mechas.push_back(mecha);
    return state;
}

}  // namespace

// One database for both halves: building it takes a while.
TEST_F(FileTypes, TheProgramsFilesHaveTheirOwnTypesAndOtherJsonStaysJson)
{
    auto character = full_character();
    ASSERT_TRUE(save_character_file(*character, dir / "Kara.json").ok());
    ASSERT_TRUE(save_character_file(CharacterState(), dir / "New Character.json").ok());

    auto mecha = character->new_mecha();
    mecha->name.set("Walker");
    mecha->details.set("Six legs.");
    for (int i = 0; i < 20; ++i)
        mecha->attributes->push_back(levelled("Hull Plating", 2, "2"));
    ASSERT_TRUE(save_mecha_file(*mecha, *character, dir / "Walker.json").ok());

    WeaponList weapons;
    ASSERT_TRUE(save_arsenal_file(dir / "empty arsenal.json", weapons).ok());
    weapons.push_back(weapon("2", false, {{"Devastating", 1}}));
    ASSERT_TRUE(save_arsenal_file(dir / "arsenal.json", weapons).ok());

    EXPECT_EQ(type_of(dir / "Kara.json"), "application/x-zarn2nd-character+json");
    EXPECT_EQ(type_of(dir / "New Character.json"), "application/x-zarn2nd-character+json");
    EXPECT_EQ(type_of(dir / "Walker.json"), "application/x-zarn2nd-mecha+json");
    EXPECT_EQ(type_of(dir / "arsenal.json"), "application/x-zarn2nd-arsenal+json");
    EXPECT_EQ(type_of(dir / "empty arsenal.json"), "application/x-zarn2nd-arsenal+json");
    EXPECT_EQ(type_of(std::filesystem::path(ZARN_SOURCE_DIR) / "ZARN2nd_Native_Arsenal.json"),
        "application/x-zarn2nd-arsenal+json");

    const std::pair<const char*, const char*> others[] = {
        {"package.json", R"({"name": "my-web-app", "version": "1.0.0"})"},
        {"list.json", R"([{"name": "Kara", "cp_total": "30", "stat_formula": "Default"}])"},
        {"settings.json", "{\n  \"name\": \"x\",\n  \"details\": \"y\"\n}\n"},
        {"zarn2nd_prefs.json", "{\n  \"lang\": \"eng\",\n  \"recent\": [\"/home/k/arsenal.json\"]\n}\n"},
    };
    for (const auto& [name, bytes] : others) {
        write(dir / name, bytes);
        EXPECT_EQ(type_of(dir / name), "application/json") << name;
    }
}
