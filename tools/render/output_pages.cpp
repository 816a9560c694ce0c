// Render pages of the outputs: the Summary page of a character with something in
// every section (attributes, defects, weapons, skills, a mecha).

#include "BuildPaths.h"
#include "PageRegistry.h"

#include "app/CharacterTab.h"
#include "model/CharacterState.h"
#include "model/MechaState.h"
#include "output/ArsenalFile.h"
#include "windows/ArsenalWindow.h"
#include "rules/RuleTables.h"

namespace {

using namespace zarn;

void fill_full(CharacterState& state)
{
    const RuleTables& tables = rules();
    state.char_name.set("Анастасия Вольская");
    state.body.set("5");
    state.mind.set("3");
    state.soul.set("4");
    for (std::size_t i = 0; i < std::min<std::size_t>(3, tables.ATTRIBUTES.size()); ++i) {
        const auto& a = tables.ATTRIBUTES[i];
        auto entry =
            std::make_shared<LevelledEntry>(a.key, Number::integer(a.costs.empty() ? 1 : a.costs[0]));
        entry->level.set(std::to_string(i + 1));
        entry->desc.set(i == 0 ? "Plated coat over a flight suit" : "");
        state.attributes->push_back(entry);
    }
    if (!tables.DEFECTS.empty()) {
        auto entry = std::make_shared<LevelledEntry>(tables.DEFECTS[0].key, Number::integer(1));
        entry->level.set("2");
        state.defects->push_back(entry);
    }
    auto sword = std::make_shared<WeaponEntry>();
    sword->name.set("千鳥の刀");
    sword->level.set("3");
    sword->desc.set("Glows blue when drawn");
    sword->advantages = {WeaponModRef("Devastating", 1), WeaponModRef("Devastating", 2)};
    sword->defects = {WeaponModRef("Fragile", 1)};
    state.weapons->push_back(sword);
    state.weapons->push_back(std::make_shared<WeaponEntry>());
    if (!tables.SKILLS.empty())
        (*state.skill_levels.find(tables.SKILLS.at_index(0).first))->set(2);
    if (!tables.COMBAT_SKILLS.empty())
        (*state.combat_levels.find(tables.COMBAT_SKILLS.at_index(0).first))->set(1);
    auto mecha = state.new_mecha();
    mecha->name.set("Straßenkreuzer");
    mecha->weapons->push_back(std::make_shared<WeaponEntry>());
    state.mechas.push_back(mecha);
}

QWidget* make_summary()
{
    auto* tab = new CharacterTab(nullptr);
    tab->setWindowTitle(QStringLiteral("Summary page"));
    fill_full(tab->state);
    tab->show_page(5);
    return tab;
}

const zarn::render::PageRegistration full_summary{
    {"summary_full", "Summary page of a character with every section filled", {1260, 1100}, make_summary}};

QWidget* make_arsenal()
{
    auto* window = new ArsenalWindow(nullptr);
    auto loaded = load_arsenal_file(std::filesystem::path(ZARN_SOURCE_DIR) / STARTER_ARSENAL_FILE);
    if (loaded) {
        for (std::size_t i = 0; i < std::min<std::size_t>(4, loaded->size()); ++i)
            window->arsenal()->push_back((*loaded)[i]);
    }
    window->_refresh_title();
    window->_set_status(QStringLiteral("Loaded 4 weapon(s)."));
    return window;
}

const zarn::render::PageRegistration arsenal_window{
    {"arsenal", "Arsenal window with four weapons of the starter arsenal", {720, 760}, make_arsenal}};

}  // namespace
