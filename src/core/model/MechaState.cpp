/*
 * Saves one mecha to a JSON object and loads one back. read_record checks a record and builds a
 * Content aside. from_record builds a new mecha from that Content, and from_dict puts it into an
 * existing one. Both constructors subscribe the cells, the lists and the lists' edits() to the
 * owner's _on_var, the Content-taking one only after filling. from_dict keeps a snapshot of the
 * current content and writes it back when putting the new one throws.
 */
#include "model/MechaState.h"

#include "model/CharacterState.h"
#include "model/RecordFields.h"
#include "util/FileIo.h"

#include <nlohmann/json.hpp>

#include <new>

namespace zarn {

using record::Json;

MechaState::MechaState(CharacterState& owner) : _owner(&owner)
{
    watch_cells();
}

MechaState::MechaState(CharacterState& owner, Content content) : _owner(&owner)
{
    // Filled before the owner's watchers are added: a mecha no one holds yet has
    // nothing to report.
    put(content);
    watch_cells();
}

void MechaState::watch_cells()
{
    // Every subscription calls the same owner callback; the Subscription objects are kept in
    // _watches.
    auto on_var = [this] { _owner->_on_var(); };
    _watches.push_back(subscribe(name, on_var));
    _watches.push_back(subscribe(mp_total, on_var));
    _watches.push_back(subscribe(details, on_var));
    _watches.push_back(subscribe(*attributes, on_var));
    // edits() is subscribed next to each list itself, so both kinds of change reach the owner.
    _watches.push_back(subscribe(attributes->edits(), on_var));
    _watches.push_back(subscribe(*weapons, on_var));
    _watches.push_back(subscribe(weapons->edits(), on_var));
    _watches.push_back(subscribe(*defects, on_var));
    _watches.push_back(subscribe(defects->edits(), on_var));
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

Result<MechaState::Content> MechaState::read_record(const Json& rec)
{
    try {
        // An empty `where` gives unprefixed messages, and a non-object gets the whole-file
        // message.
        if (Status checked = record::check_mecha_record(rec, ""); !checked)
            return checked.error_value();
        Content content;
        content.name = record::member_text(rec, "name", "New Mecha");
        // A present "mp_total" wins even when "cp_total" is also there: {"cp_total": 55} gives
        // "55", {"mp_total": 3} gives "3" (via text_of), and neither gives "40".
        content.mp_total = rec.contains("mp_total") ? record::member_text(rec, "mp_total", "40")
                                                    : record::member_text(rec, "cp_total", "40");
        content.details = record::member_text(rec, "details", "");
        content.attributes = record::levelled_list_from(rec, "attributes");
        content.weapons = record::weapon_list_from(rec, "weapons");
        content.defects = record::levelled_list_from(rec, "defects");
        return content;
    } catch (const std::bad_alloc&) {
        return Error{std::string(OUT_OF_MEMORY) + "."};
    }
}

Result<std::shared_ptr<MechaState>> MechaState::from_record(CharacterState& owner, const Json& rec)
{
    auto content = read_record(rec);
    if (!content)
        return content.error_value();
    try {
        // Plain new is used because this constructor is private, which std::make_shared cannot
        // reach.
        return std::shared_ptr<MechaState>(new MechaState(owner, std::move(*content)));
    } catch (const std::bad_alloc&) {
        return Error{std::string(OUT_OF_MEMORY) + "."};
    }
}

MechaState::Content MechaState::current_content() const
{
    // The lists are copied as shared pointers, so the snapshot shares its entry objects with the
    // live lists.
    return Content{name.get(), mp_total.get(), details.get(), {attributes->begin(), attributes->end()},
        {weapons->begin(), weapons->end()}, {defects->begin(), defects->end()}};
}

// The Content's members are moved from, so it is spent afterwards; texts go in before the lists,
// each write running its watchers.
void MechaState::put(Content& content)
{
    name.set(std::move(content.name));
    mp_total.set(std::move(content.mp_total));
    details.set(std::move(content.details));
    put_entries(*attributes, content.attributes);
    put_entries(*weapons, content.weapons);
    put_entries(*defects, content.defects);
}

Status MechaState::from_dict(const Json& rec)
{
    auto content = read_record(rec);
    if (!content)
        return content.error_value();
    Content before;
    try {
        // Copying the texts and pointer vectors can allocate, so the snapshot is taken inside its
        // own try.
        before = current_content();
    } catch (const std::bad_alloc&) {
        return Error{std::string(OUT_OF_MEMORY) + "."};
    }
    // Only a watcher can fail from here on; what was written so far is then written
    // back (the room made for the new entries holds the old ones as well).
    const auto restore = [&] {
        // A failure during the write-back is swallowed, so the caller sees the first failure.
        try {
            put(before);
        } catch (...) {
        }
    };
    try {
        put(*content);
    } catch (const std::bad_alloc&) {
        restore();
        return Error{std::string(OUT_OF_MEMORY) + "."};
    } catch (...) {
        // Exceptions other than bad_alloc are rethrown after the old content is put back.
        restore();
        throw;
    }
    return ok_status();
}

}  // namespace zarn
