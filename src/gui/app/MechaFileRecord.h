#pragma once
// The record Save Mecha writes: a character record, so that the file also opens as
// a character, whose name, CP budget and lists are the mecha's and whose skill
// setting is the saving character's; everything else is a new character's.

#include <nlohmann/json.hpp>

namespace zarn {

class CharacterState;
class MechaState;

nlohmann::ordered_json mecha_file_record(const MechaState& mecha, const CharacterState& owner);

} // namespace zarn
