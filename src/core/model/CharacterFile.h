#pragma once
// Character files and mecha files: the records written in the program's JSON file
// form through the safe save, and read back all or nothing. Messages are meant to
// follow "Could not save:" / "Could not load:" in the caller's message box.

#include "util/Result.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace zarn {

class CharacterState;
class MechaState;

// The exact bytes a save writes (the record may be refused: see to_dict).
Result<std::string> character_file_bytes(const CharacterState& state);
// Takes the record first, so a refused record leaves an existing file untouched.
// Does not mark the state clean; the caller does after success.
Status save_character_file(const CharacterState& state, const std::filesystem::path& path);
// Reads and refills the state (ending clean); on failure nothing changes. With
// unknown_keys, also gives the file's top-level keys a character does not keep.
Status load_character_file(CharacterState& state, const std::filesystem::path& path,
    std::vector<std::string>* unknown_keys = nullptr);
// The top-level keys of a record that a character does not read and a save does not
// write (what saving the loaded character drops), in the record's order.
std::vector<std::string> unknown_character_keys(const nlohmann::ordered_json& record);

// What Save Mecha writes: a new character's record under the rules in force, with
// the mecha's name as "name", its MP budget as "cp_total", the saving character's
// skill setting, and the mecha's three lists; its description follows as "details"
// after the character members. No "mp_total".
nlohmann::ordered_json mecha_file_record(const MechaState& mecha, const CharacterState& saver);
Status save_mecha_file(
    const MechaState& mecha, const CharacterState& saver, const std::filesystem::path& path);
// Load Mecha: a new mecha owned by `owner`, refilled from the file and appended to
// its mecha; the owner ends up unsaved. On failure nothing is added.
Result<std::shared_ptr<MechaState>> load_mecha_file(CharacterState& owner, const std::filesystem::path& path);

}  // namespace zarn
