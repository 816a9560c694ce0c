/*
 * Holds one character as observable cells: fixed text and integer members, per-skill cell maps
 * made from the rule tables, three entry lists and a list of mecha. The constructor wires every
 * cell and list to _on_var, which marks the character unsaved unless an entry is being restored,
 * then calls the change callback; the two long texts mark it only when they differ from their text
 * at the last mark_clean. to_dict writes the record in one fixed member order and refuses it when
 * an integer cell does not read. from_dict checks the record, builds the new content and a
 * snapshot of what it replaces, then puts the content in and marks clean, putting the snapshot
 * back when that fails.
 */
#include "model/CharacterState.h"

#include "model/MechaState.h"
#include "model/RecordFields.h"
#include "rules/RuleTables.h"
#include "util/FileIo.h"
#include "util/JsonAppend.h"

#include <iterator>
#include <new>

namespace zarn {

using record::Json;

namespace {

// Creates one new cell per skill the table lists, keyed by the skill; the costs are not used here.
template <class Cell>
void make_cells(SkillCells<Cell>& cells, const OrderedMap<SkillCosts>& skills)
{
    for (const auto& [key, costs] : skills)
        cells[key] = std::make_unique<Cell>();
}

}  // namespace

CharacterState::CharacterState(std::function<void()> notify) : _notify(std::move(notify))
{
    const RuleTables& tables = rules();
    // The skill setting starts at the tables' first setting; with no settings it keeps its initial
    // text.
    if (!tables.SETTINGS.empty())
        skill_setting.set(tables.SETTINGS.front());
    make_cells(skill_levels, tables.SKILLS);
    make_cells(skill_descs, tables.SKILLS);
    make_cells(skill_mods, tables.SKILLS);
    make_cells(combat_levels, tables.COMBAT_SKILLS);
    make_cells(combat_descs, tables.COMBAT_SKILLS);
    make_cells(combat_mods, tables.COMBAT_SKILLS);

    // One handler serves every cell and list, so any edit marks the character and calls the
    // callback the same way.
    auto on_var = [this] { _on_var(); };
    for (ObservableText* cell : {&char_name, &cp_total, &stat_formula, &attr_formula, &body, &mind, &soul,
             &hp_mod, &ep_mod, &acv_mod, &dcv_mod, &sv_mod, &sp_total, &skill_setting})
        cell->add_watcher(on_var);
    for (auto& [key, cell] : skill_levels)
        cell->add_watcher(on_var);
    for (auto& [key, cell] : skill_descs)
        cell->add_watcher(on_var);
    for (auto& [key, cell] : skill_mods)
        cell->add_watcher(on_var);
    for (auto& [key, cell] : combat_levels)
        cell->add_watcher(on_var);
    for (auto& [key, cell] : combat_descs)
        cell->add_watcher(on_var);
    for (auto& [key, cell] : combat_mods)
        cell->add_watcher(on_var);

    // The Core page writes the long texts back on every key release; only a real
    // change against the last saved text marks the character.
    char_details.add_watcher([this] { on_long_text(char_details, _saved_details); });
    equip_notes.add_watcher([this] { on_long_text(equip_notes, _saved_notes); });

    // The lists: entries added, removed, moved or refilled, and writes to the cells
    // inside their entries. The mecha report to the state themselves.
    _list_watches.push_back(subscribe(*attributes, on_var));
    _list_watches.push_back(subscribe(attributes->edits(), on_var));
    _list_watches.push_back(subscribe(*weapons, on_var));
    _list_watches.push_back(subscribe(weapons->edits(), on_var));
    _list_watches.push_back(subscribe(*defects, on_var));
    _list_watches.push_back(subscribe(defects->edits(), on_var));
    _list_watches.push_back(subscribe(mechas, on_var));
}

std::vector<Subscription> watch_entry_cells(MechaState&, const std::function<void()>&)
{
    return {};
}

CharacterState::~CharacterState() = default;

// The saved text is the snapshot mark_clean took, so typing a long text back to its saved form
// neither marks the character nor calls the callback.
void CharacterState::on_long_text(const ObservableText& cell, const std::string& saved)
{
    if (cell.get() != saved)
        _on_var();
}

void CharacterState::_on_var()
{
    // While restore_into runs, the callback still fires but the character is not marked unsaved.
    if (!_restoring)
        _unsaved = true;
    if (_notify) {
        // A copy: the callback may replace itself.
        auto notify = _notify;
        notify();
    }
}

// Snapshots the long texts for on_long_text, and calls the callback even though no cell changed,
// so watchers see the clean state.
void CharacterState::mark_clean()
{
    _unsaved = false;
    _saved_details = char_details.get();
    _saved_notes = equip_notes.get();
    if (_notify) {
        auto notify = _notify;
        notify();
    }
}

// Matches by address against the character's three lists and those of each of its mecha; a list
// held anywhere else is refused.
bool CharacterState::holds_list(const void* list) const
{
    if (list == attributes.get() || list == weapons.get() || list == defects.get())
        return true;
    for (const auto& mecha : mechas)
        if (list == mecha->attributes.get() || list == mecha->weapons.get() || list == mecha->defects.get())
            return true;
    return false;
}

template <class List, class Entry>
bool CharacterState::restore_into(List& list, std::size_t position, Entry entry)
{
    // A list this character does not hold is left untouched and reported with false.
    if (!holds_list(&list))
        return false;
    // Raises the restoring flag for the insert and lowers it on leaving, also when the insert
    // throws, so the reinsertion notifies watchers without marking the character unsaved.
    struct Restoring {
        bool& flag;
        explicit Restoring(bool& f) : flag(f) { flag = true; }
        ~Restoring() { flag = false; }
        Restoring(const Restoring&) = delete;
        Restoring& operator=(const Restoring&) = delete;
    } restoring(_restoring);
    list.insert(position, std::move(entry));
    return true;
}

bool CharacterState::restore_entry(LevelledEntries& list, std::size_t position, LevelledEntryPtr entry)
{
    return restore_into(list, position, std::move(entry));
}

bool CharacterState::restore_entry(WeaponEntries& list, std::size_t position, WeaponEntryPtr entry)
{
    return restore_into(list, position, std::move(entry));
}

// The mecha is bound to this character but not put in mechas; the caller appends it.
std::shared_ptr<MechaState> CharacterState::new_mecha()
{
    return std::make_shared<MechaState>(*this);
}

// ---- the character record

namespace {

// One text member of the record: its key, the member cell it is read from and written to, and the
// text used when the member is absent. The order of TEXT_MEMBERS is also the index order of
// Content::texts, which put relies on.
struct TextMember {
    const char* key;
    ObservableText CharacterState::*cell;
    const char* fallback;  // on reading, when the member is absent
};

// In record order; skill_setting's fallback comes from the tables.
const TextMember TEXT_MEMBERS[] = {
    {"name", &CharacterState::char_name, "New Character"},
    {"cp_total", &CharacterState::cp_total, "30"},
    {"stat_formula", &CharacterState::stat_formula, "Default"},
    {"attr_formula", &CharacterState::attr_formula, "Default"},
    {"body", &CharacterState::body, "4"},
    {"mind", &CharacterState::mind, "4"},
    {"soul", &CharacterState::soul, "4"},
    {"hp_mod", &CharacterState::hp_mod, "0"},
    {"ep_mod", &CharacterState::ep_mod, "0"},
    {"acv_mod", &CharacterState::acv_mod, "0"},
    {"dcv_mod", &CharacterState::dcv_mod, "0"},
    {"sv_mod", &CharacterState::sv_mod, "0"},
    {"sp_total", &CharacterState::sp_total, "30"},
    {"char_details", &CharacterState::char_details, ""},
    {"equip_notes", &CharacterState::equip_notes, ""},
    {"skill_setting", &CharacterState::skill_setting, nullptr},
};

// Members that must be objects when present; check_character_record tests them before any is read.
const char* const SKILL_MAPS[] = {
    "skill_levels", "skill_descs", "skill_mods", "combat_levels", "combat_descs", "combat_mods"};

// Stops at the first cell whose text does not read as a whole number, naming the skill and quoting
// the text, so one level written as abc refuses the whole record.
Result<Json> int_cells_to_json(const SkillCells<ObservableInt>& cells, const char* what)
{
    Json object = Json::object();
    for (const auto& [key, cell] : cells) {
        auto value = cell->get();
        if (!value)
            return Error{std::string("The ") + what + " \"" + key + "\" is not a whole number (\""
                + cell->text() + "\")."};
        append_new_member(object, key, *value);
    }
    return object;
}

// Text cells always convert, so this cannot fail.
Json text_cells_to_json(const SkillCells<ObservableText>& cells)
{
    Json object = Json::object();
    for (const auto& [key, cell] : cells)
        append_new_member(object, key, cell->get());
    return object;
}

// Checks the record's shape only and returns the first fault found: absent members pass, since
// read_record supplies fallbacks or leaves cells alone. A mecha fault is prefixed with the entry's
// position counted from 1.
Status check_character_record(const Json& rec)
{
    if (!rec.is_object())
        return record::form_fault("The file holds no character record (a JSON object).");
    for (const char* key : SKILL_MAPS) {
        auto it = rec.find(key);
        if (it != rec.end() && !it->is_object())
            return record::form_fault("\"" + std::string(key) + "\" is not an object.");
    }
    if (Status checked = record::check_levelled_array(rec, "attributes", ""); !checked)
        return checked;
    if (Status checked = record::check_weapon_array(rec, "weapons", ""); !checked)
        return checked;
    if (Status checked = record::check_levelled_array(rec, "defects", ""); !checked)
        return checked;
    auto mechas = rec.find("mechas");
    if (mechas != rec.end()) {
        if (!mechas->is_array())
            return record::form_fault("\"mechas\" is not an array.");
        std::size_t n = 0;
        for (const Json& m : *mechas) {
            ++n;
            const std::string where = "\"mechas\" entry " + std::to_string(n) + ": ";
            if (Status checked = record::check_mecha_record(m, where); !checked)
                return checked;
        }
    }
    return ok_status();
}

}  // namespace

// The four integer maps are built first, so a refused cell returns before any record exists.
// Members then follow in one order: the text members, the six skill maps, the three lists and the
// mecha.
Result<Json> CharacterState::to_dict() const
{
    auto levels = int_cells_to_json(skill_levels, "level of the skill");
    if (!levels)
        return levels.error_value();
    auto mods = int_cells_to_json(skill_mods, "SP modifier of the skill");
    if (!mods)
        return mods.error_value();
    auto clevels = int_cells_to_json(combat_levels, "level of the combat skill");
    if (!clevels)
        return clevels.error_value();
    auto cmods = int_cells_to_json(combat_mods, "SP modifier of the combat skill");
    if (!cmods)
        return cmods.error_value();

    Json rec = Json::object();
    for (const TextMember& m : TEXT_MEMBERS)
        rec[m.key] = (this->*m.cell).get();
    rec["skill_levels"] = std::move(*levels);
    rec["skill_descs"] = text_cells_to_json(skill_descs);
    rec["skill_mods"] = std::move(*mods);
    rec["combat_levels"] = std::move(*clevels);
    rec["combat_descs"] = text_cells_to_json(combat_descs);
    rec["combat_mods"] = std::move(*cmods);
    rec["attributes"] = record::levelled_list_to_json(*attributes);
    rec["weapons"] = record::weapon_list_to_json(*weapons);
    rec["defects"] = record::levelled_list_to_json(*defects);
    Json mecha_records = Json::array();
    for (const auto& mecha : mechas)
        mecha_records.push_back(mecha->to_dict());
    rec["mechas"] = std::move(mecha_records);
    return rec;
}

namespace {

// The text an integer cell holds after it took a member value: integers and
// booleans as their number, anything else as its text (which the cell then reads,
// or fails to read).
std::string int_cell_text(const Json& value)
{
    if (auto v = record::small_integer(value))
        return std::to_string(*v);
    // A level stored as true becomes the text 1, false the text 0.
    if (value.is_boolean())
        return value.get<bool>() ? "1" : "0";
    return record::text_of(value);
}

}  // namespace

// Builds the content without touching any cell: text members fall back when absent, and skill
// cells are written only for skills that both the record and the tables name, so an unknown skill
// key is ignored.
CharacterState::Content CharacterState::read_record(const Json& rec)
{
    Content content;
    const auto& settings = rules().SETTINGS;
    // With no settings in the tables, an absent skill_setting reads as the empty text.
    const std::string first_setting = settings.empty() ? std::string() : settings.front();
    content.texts.reserve(std::size(TEXT_MEMBERS));
    for (const TextMember& m : TEXT_MEMBERS)
        content.texts.push_back(record::member_text(rec, m.key, m.fallback ? m.fallback : first_setting));

    // Only the skills the record names are written; the others keep their values.
    auto read_ints = [&](const char* key, SkillCells<ObservableInt>& cells) {
        auto it = rec.find(key);
        if (it == rec.end())
            return;
        for (const auto& [skill, value] : it->items())
            if (auto* cell = cells.find(skill))
                content.skill_cells.push_back({cell->get(), nullptr, int_cell_text(value)});
    };
    auto read_texts = [&](const char* key, SkillCells<ObservableText>& cells) {
        auto it = rec.find(key);
        if (it == rec.end())
            return;
        for (const auto& [skill, value] : it->items())
            if (auto* cell = cells.find(skill))
                content.skill_cells.push_back({nullptr, cell->get(), record::text_of(value)});
    };
    // In the order the cells were always written: levels, notes, modifiers.
    read_ints("skill_levels", skill_levels);
    read_texts("skill_descs", skill_descs);
    read_ints("skill_mods", skill_mods);
    read_ints("combat_levels", combat_levels);
    read_texts("combat_descs", combat_descs);
    read_ints("combat_mods", combat_mods);

    content.attributes = record::levelled_list_from(rec, "attributes");
    content.weapons = record::weapon_list_from(rec, "weapons");
    content.defects = record::levelled_list_from(rec, "defects");
    // Each mecha is made now and bound to this character, but joins mechas only when the content
    // is put.
    if (auto mecha_records = rec.find("mechas"); mecha_records != rec.end()) {
        content.mechas.reserve(mecha_records->size());
        for (const Json& m : *mecha_records) {
            auto mecha = MechaState::from_record(*this, m);
            if (!mecha)
                throw std::bad_alloc();  // the record was checked: only memory can fail
            content.mechas.push_back(std::move(*mecha));
        }
    }
    return content;
}

// The snapshot from_dict puts back on failure: the current texts, and for each cell the new
// content writes, its current text, the raw text for an integer cell rather than its value, so
// text that does not read is restored as it was. It also takes the present entries, mecha, unsaved
// flag and saved long texts.
CharacterState::Content CharacterState::current_content(const Content& replacing) const
{
    Content content;
    content.texts.reserve(std::size(TEXT_MEMBERS));
    for (const TextMember& m : TEXT_MEMBERS)
        content.texts.push_back((this->*m.cell).get());
    content.skill_cells.reserve(replacing.skill_cells.size());
    for (const SkillWrite& w : replacing.skill_cells)
        content.skill_cells.push_back(
            {w.int_cell, w.text_cell, w.int_cell ? w.int_cell->text() : w.text_cell->get()});
    content.attributes.assign(attributes->begin(), attributes->end());
    content.weapons.assign(weapons->begin(), weapons->end());
    content.defects.assign(defects->begin(), defects->end());
    content.mechas.assign(mechas.begin(), mechas.end());
    content.unsaved = _unsaved;
    content.saved_details = _saved_details;
    content.saved_notes = _saved_notes;
    return content;
}

// Writes texts, skill cells, lists and mecha in that order, then the flags; each write can fire
// watchers. The texts are moved out, so one put uses a content up.
void CharacterState::put(Content& content)
{
    for (std::size_t i = 0; i < std::size(TEXT_MEMBERS); ++i)
        (this->*TEXT_MEMBERS[i].cell).set(std::move(content.texts[i]));
    for (SkillWrite& w : content.skill_cells) {
        if (w.int_cell)
            w.int_cell->set_text(std::move(w.text));
        else
            w.text_cell->set(std::move(w.text));
    }
    put_entries(*attributes, content.attributes);
    put_entries(*weapons, content.weapons);
    put_entries(*defects, content.defects);
    mechas.assign(content.mechas);
    // Set after the writes, because the watchers those writes fire mark the character unsaved.
    _unsaved = content.unsaved;
    _saved_details.swap(content.saved_details);
    _saved_notes.swap(content.saved_notes);
}

Status CharacterState::from_dict(const Json& rec)
{
    // Everything new is built aside (cells to write with their new texts, new
    // entries, new mecha) before anything changes; then it is put in place, where
    // only the watchers and the lists' refills (for memory) can fail.
    Content content;
    Content before;
    // Checking and building come first, inside the try, so a faulty record or a lack of memory
    // returns with the state untouched.
    try {
        if (Status checked = check_character_record(rec); !checked)
            return checked;
        content = read_record(rec);
        // The snapshot is taken after the content because it covers exactly the skill cells the
        // content writes.
        before = current_content(content);
    } catch (const std::bad_alloc&) {
        return Error{std::string(OUT_OF_MEMORY) + "."};
    }
    // A watcher or a refill that fails leaves the state as it was: what was written
    // so far is written back.
    const auto restore = [&] {
        // A failure while putting back is swallowed, so the error reported is the first one.
        try {
            put(before);
        } catch (...) {
        }
        // Set again here because a put that throws stops before its own flag assignment.
        _unsaved = before.unsaved;
    };
    try {
        put(content);
        // The saved texts are the cells' own, whatever the watchers made of them.
        mark_clean();
    } catch (const std::bad_alloc&) {
        restore();
        return Error{std::string(OUT_OF_MEMORY) + "."};
    } catch (...) {
        restore();
        throw;
    }
    return ok_status();
}

}  // namespace zarn
