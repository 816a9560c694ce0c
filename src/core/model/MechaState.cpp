#include "model/MechaState.h"

#include "model/CharacterState.h"
#include "model/RecordFields.h"
#include "util/FileIo.h"

#include <new>

namespace zarn {

using record::Json;

MechaState::MechaState(CharacterState& owner) : _owner(&owner)
{
    auto on_var = [this] { _owner->_on_var(); };
    name.add_watcher(on_var);
    mp_total.add_watcher(on_var);
    details.add_watcher(on_var);
}

Json MechaState::to_dict() const
{
    Json rec = Json::object();
    rec["name"] = name.get();
    rec["mp_total"] = mp_total.get();
    rec["details"] = details.get();
    rec["attributes"] = record::levelled_list_to_json(*attributes);
    rec["weapons"] = record::weapon_list_to_json(*weapons);
    rec["defects"] = record::levelled_list_to_json(*defects);
    return rec;
}

Status MechaState::from_dict(const Json& rec)
{
    if (auto problem = record::check_mecha_record(rec, ""))
        return Error{*problem};
    try {
        auto new_attributes = record::levelled_list_from(rec, "attributes");
        auto new_weapons = record::weapon_list_from(rec, "weapons");
        auto new_defects = record::levelled_list_from(rec, "defects");

        name.set(record::member_text(rec, "name", "New Mecha"));
        if (rec.contains("mp_total"))
            mp_total.set(record::member_text(rec, "mp_total", "40"));
        else
            mp_total.set(record::member_text(rec, "cp_total", "40"));
        details.set(record::member_text(rec, "details", ""));
        record::refill(*attributes, std::move(new_attributes));
        record::refill(*weapons, std::move(new_weapons));
        record::refill(*defects, std::move(new_defects));
        return ok_status();
    } catch (const std::bad_alloc&) {
        return Error{std::string(OUT_OF_MEMORY) + "."};
    }
}

}  // namespace zarn
