#include "model/CharacterFile.h"

#include "model/CharacterState.h"
#include "model/MechaState.h"
#include "model/RecordFields.h"
#include "util/FileIo.h"
#include "util/JsonReader.h"
#include "util/JsonWriter.h"

#include <nlohmann/json.hpp>

namespace zarn {

Result<std::string> character_file_bytes(const CharacterState& state)
{
    auto rec = state.to_dict();
    if (!rec)
        return rec.error_value();
    return to_file_form(*rec);
}

Status save_character_file(const CharacterState& state, const std::filesystem::path& path)
{
    auto bytes = character_file_bytes(state);
    if (!bytes)
        return bytes.error_value();
    return safe_save(path, *bytes);
}

Status load_character_file(
    CharacterState& state, const std::filesystem::path& path, std::vector<std::string>* unknown_keys)
{
    auto rec = read_json_file(path);
    if (!rec)
        return rec.error_value();
    Status loaded = state.from_dict(*rec);
    if (loaded.ok() && unknown_keys)
        *unknown_keys = unknown_character_keys(*rec);
    return loaded;
}

std::vector<std::string> unknown_character_keys(const nlohmann::ordered_json& record)
{
    std::vector<std::string> unknown;
    if (!record.is_object())
        return unknown;
    // A fresh character's record has every member a character reads and writes; its
    // integer cells always read, so to_dict cannot fail here.
    CharacterState blank;
    const auto known = blank.to_dict();
    for (const auto& [key, value] : record.items())
        if (known && !known->contains(key))
            unknown.push_back(key);
    return unknown;
}

nlohmann::ordered_json mecha_file_record(const MechaState& mecha, const CharacterState& saver)
{
    // A fresh character's record supplies every other member; its integer cells
    // always read, so to_dict cannot fail here.
    CharacterState blank;
    auto base = blank.to_dict();
    nlohmann::ordered_json rec = base ? std::move(*base) : nlohmann::ordered_json::object();
    rec["name"] = mecha.name.get();
    rec["cp_total"] = mecha.mp_total.get();
    rec["skill_setting"] = saver.skill_setting.get();
    rec["attributes"] = record::levelled_list_to_json(*mecha.attributes);
    rec["weapons"] = record::weapon_list_to_json(*mecha.weapons);
    rec["defects"] = record::levelled_list_to_json(*mecha.defects);
    // The description comes last, after the members of a character record: a reader
    // that takes the file as a character skips it, Load Mecha reads it back.
    rec["details"] = mecha.details.get();
    return rec;
}

Status save_mecha_file(
    const MechaState& mecha, const CharacterState& saver, const std::filesystem::path& path)
{
    return safe_save(path, to_file_form(mecha_file_record(mecha, saver)));
}

Result<std::shared_ptr<MechaState>> load_mecha_file(CharacterState& owner, const std::filesystem::path& path)
{
    auto rec = read_json_file(path);
    if (!rec)
        return rec.error_value();
    auto mecha = owner.new_mecha();
    if (auto status = mecha->from_dict(*rec); !status)
        return status.error_value();
    // Appending it marks the owner unsaved and calls its change callback.
    owner.mechas.push_back(mecha);
    return mecha;
}

}  // namespace zarn
