#include "app/MechaFileRecord.h"

#include "model/CharacterState.h"
#include "model/MechaState.h"

namespace zarn {

nlohmann::ordered_json mecha_file_record(const MechaState& mecha, const CharacterState& owner)
{
    // A new character's record under the tables in force supplies every other
    // member in its place; it cannot fail, as every skill cell holds 0.
    const CharacterState blank;
    Result<nlohmann::ordered_json> base = blank.to_dict();
    nlohmann::ordered_json record = base.ok() ? std::move(*base) : nlohmann::ordered_json::object();
    const nlohmann::ordered_json own = mecha.to_dict();
    record["name"] = mecha.name.get();
    record["cp_total"] = mecha.mp_total.get();
    record["skill_setting"] = owner.skill_setting.get();
    for (const char* list : {"attributes", "weapons", "defects"})
        record[list] = own.contains(list) ? own[list] : nlohmann::ordered_json::array();
    return record;
}

} // namespace zarn
