// Text in character, mecha and arsenal files is valid Unicode or the file is refused
// with a message: bytes that are no UTF-8 (a stray byte, an encoded surrogate) and
// \ud800-style escapes without their pair. Noncharacters (U+FFFF) and private-use
// characters are characters the program itself can write: they load, and save back
// as they were.

#include "ModelFixtures.h"

#include "model/CharacterFile.h"
#include "model/MechaState.h"
#include "output/ArsenalFile.h"

#include <fstream>

using namespace zarn;
using namespace zarn::test;

namespace {

// The three kinds of file, each with one text member holding `text` as written.
struct Files {
    std::string character, mecha, arsenal;
};
Files files_with(const std::string& text)
{
    return {"{\"name\": \"" + text + "\"}", "{\"name\": \"" + text + "\"}",
        "{\"arsenal\": [{\"name\": \"" + text + "\", \"level\": \"1\"}]}"};
}

void write(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST_F(ModelTest, TextThatIsNoUnicodeIsRefusedAtLoad)
{
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a byte that is no UTF-8", "A\xff"},
        {"an encoded surrogate", "A\xed\xa0\x80"},
        {"an overlong encoding", "A\xc0\xaf"},
        {"a high surrogate escape alone", "A\\ud800"},
        {"a high surrogate escape before a letter", "\\ud800\\u0041"},
        {"a low surrogate escape alone", "\\udc00A"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const Files f = files_with(c.text);
        write(dir / "c.json", f.character);
        write(dir / "m.json", f.mecha);
        write(dir / "a.json", f.arsenal);
        CharacterState state;
        state.char_name.set("Kept");
        const Status character = load_character_file(state, dir / "c.json");
        EXPECT_FALSE(character.ok()) << c.what;
        EXPECT_FALSE(character.error().empty()) << c.what;
        EXPECT_EQ(state.char_name.get(), "Kept") << c.what;
        EXPECT_FALSE(load_mecha_file(state, dir / "m.json").ok()) << c.what;
        EXPECT_FALSE(load_arsenal_file(dir / "a.json").ok()) << c.what;
    }
}

TEST_F(ModelTest, NoncharactersAndPrivateUseLoadAndSaveBack)
{
    TempDir dir;
    const std::string text = "\\uffff\\ufffe\\ufdd0\\ue000\\udbff\\udfff";  // the last is U+10FFFF
    const Files f = files_with(text);
    write(dir / "c.json", f.character);
    write(dir / "a.json", f.arsenal);
    CharacterState state;
    ASSERT_TRUE(load_character_file(state, dir / "c.json").ok());
    EXPECT_EQ(state.char_name.get(), "\uffff\ufffe\ufdd0\ue000\U0010FFFF");
    const auto bytes = character_file_bytes(state);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    EXPECT_NE(bytes->find("\"name\": \"" + text + "\""), std::string::npos) << *bytes;
    const auto arsenal = load_arsenal_file(dir / "a.json");
    ASSERT_TRUE(arsenal.ok()) << arsenal.error();
    EXPECT_EQ((*arsenal)[0]->name.get(), state.char_name.get());
}
