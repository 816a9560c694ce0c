// Render pages of the item editors: the Attributes & Weapons, Defects, Skills and
// Mecha pages of a character tab holding a filled character (long and custom names,
// several per-level costs, weapons with advantages and defects and one open panel,
// skill levels, two mecha).

#include "PageRegistry.h"

#include "pages/CharacterPage.h"
#include "app/CharacterTab.h"
#include "model/CharacterState.h"
#include "model/MechaState.h"
#include "rules/RuleTables.h"

#include <QAbstractButton>

namespace {

using namespace zarn;

// Builds an entry with a key, an integer cost per level and an optional custom name. Level,
// modifier and description are set as text, so a value such as "x" can be given.
LevelledEntryPtr levelled(const char* key, std::int64_t cost, const char* level, const char* modifier = "0",
    const char* desc = "", const char* custom = "")
{
    auto entry = std::make_shared<LevelledEntry>(key, Number::integer(cost), custom);
    entry->level.set(level);
    entry->modifier.set(modifier);
    entry->desc.set(desc);
    return entry;
}

// Advantages and defects are taken as lists of WeaponModRef built from brace pairs by the callers;
// gear sets the entry's gear flag.
WeaponEntryPtr weapon(const char* name, const char* level, const char* modifier, bool gear,
    std::vector<WeaponModRef> advantages, std::vector<WeaponModRef> defects, const char* desc = "")
{
    auto w = std::make_shared<WeaponEntry>();
    w->name.set(name);
    w->level.set(level);
    w->modifier.set(modifier);
    w->gear.set(gear);
    w->desc.set(desc);
    w->advantages = std::move(advantages);
    w->defects = std::move(defects);
    return w;
}

// Fills the character with items that test the layout: a long custom name, a multi-line
// description, a non-numeric level, weapons with and without modifiers, and two mecha.
void fill_items(CharacterState& s)
{
    s.char_name.set("Kara Voss");
    s.cp_total.set("60");
    s.body.set("4");
    s.mind.set("3");
    s.soul.set("3");
    s.attributes->push_back(levelled("Aether Sense", 2, "2", "0", "Feels ley lines within a mile."));
    s.attributes->push_back(levelled("Alternate Guise", 6, "1", "-1"));
    // The last argument is the custom name, which is longer than the key it stands beside.
    s.attributes->push_back(levelled(
        "Unique Attribute", 3, "2", "1", "Never lost in any building.", "Uncanny Knack for Finding Doors"));
    s.attributes->push_back(levelled("Battle Instinct", 4, "3", "0", "Line one\nLine two"));
    // The level "x" is not a number.
    s.attributes->push_back(levelled("Blink Step", 5, "x"));
    s.weapons->push_back(weapon("Arc Pistol", "3", "1", false, {{"Devastating", 2}, {"Homing", 1}},
        {{"Loud Report", 1}}, "Sidearm, charged at dawn."));
    s.weapons->push_back(weapon("Stun Baton", "1", "2", true, {{"Energy Drain", 1}}, {}));
    // An overlong weapon name with defects only and no advantages.
    s.weapons->push_back(weapon("Wrist Crossbow with a very long name indeed", "2", "0", false, {},
        {{"Ineffective", 1}, {"Limited Charges", 2}}));
    s.defects->push_back(levelled("Bane Metal", 2, "2", "0", "Cold iron burns."));
    s.defects->push_back(levelled("Battle Fright", 2, "1"));
    s.defects->push_back(levelled("Cracked Core", 1, "3", "1", "Flickers under strain."));
    const RuleTables& tables = rules();
    int i = 0;
    // Entries 0, 3, 6 and so on, in the map's iteration order, get level 2 and all others get 0.
    for (auto& [key, cell] : s.skill_levels)
        cell->set((i++ % 3 == 0) ? 2 : 0);
    for (auto& [key, cell] : s.combat_levels)
        cell->set(1);
    // The second setting is chosen only when the table has more than one; otherwise skill_setting
    // is left as it was.
    if (tables.SETTINGS.size() > 1)
        s.skill_setting.set(tables.SETTINGS[1]);
    // The two mecha have the same contents and differ only in name. Each is filled through the
    // pointer from new_mecha and then appended to s.mechas.
    for (const char* name : {"Ashen Wing", "Tortoise"}) {
        auto mecha = s.new_mecha();
        mecha->name.set(name);
        mecha->details.set("Heavy walker, refitted twice.\nPaint: rust red.");
        mecha->attributes->push_back(levelled("Reinforced Hull", 2, "3", "0", "Double plates."));
        mecha->attributes->push_back(levelled("Thruster Array", 3, "2"));
        mecha->weapons->push_back(weapon("Shoulder Cannon", "4", "0", false, {{"Area Burst", 1}}, {}));
        mecha->defects->push_back(levelled("Noisy Servos", 1, "1"));
        s.mechas.push_back(mecha);
    }
}

// Makes a top-level CharacterTab showing page index; the registrations below pass 1 to 4.
// open_panel clicks one toggle on the attributes page.
QWidget* make_editor_page(int index, bool open_panel)
{
    auto* tab = new CharacterTab(nullptr);
    tab->setWindowTitle(QStringLiteral("Character tab"));
    // The character is filled before rebuild_for_language, so the rebuilt pages are built from the
    // filled state.
    fill_items(tab->state);
    // The pages take the filled character the way a loaded one reaches them.
    tab->rebuild_for_language();
    tab->show_page(index);
    if (open_panel) {
        // The character's weapons, not a mecha's (their rows have the same names).
        QWidget* page = tab->page(PAGE_ATTRS);
        // If no button has this object name, the page is rendered with the panel closed.
        if (auto* toggle = page->findChild<QAbstractButton*>(QStringLiteral("weapon_adv_def_0")))
            toggle->click();
    }
    return tab;
}

// Each registration gives the name, the --list description, the window size and the maker. The
// filled Attributes, Skills and Mecha pages are rendered at 900 px high, and the Defects page at
// 760.
const zarn::render::PageRegistration attrs{
    {"editors_attrs", "Attributes & Weapons page, filled, one panel open", {1260, 900},
        [] { return make_editor_page(1, true); }}};
const zarn::render::PageRegistration defects{
    {"editors_defects", "Defects page, filled", {1260, 760}, [] { return make_editor_page(2, false); }}};
const zarn::render::PageRegistration skills{
    {"editors_skills", "Skills page, filled", {1260, 900}, [] { return make_editor_page(3, false); }}};
const zarn::render::PageRegistration mecha{
    {"editors_mecha", "Mecha page, two mecha", {1260, 900}, [] { return make_editor_page(4, false); }}};

}  // namespace
