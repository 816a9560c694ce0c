// Render pages of the application shell: the main window with a few tabs, and each of
// the six pages of a character tab showing a sample character.

#include "PageRegistry.h"

#include "app/CharacterTab.h"
#include "app/ZARNApp.h"
#include "model/CharacterState.h"
#include "rules/RuleTables.h"
#include "ui/Look.h"

#include <QMessageBox>

namespace {

using namespace zarn;

void fill_sample(CharacterState& state)
{
    state.char_name.set("Kara Voss");
    state.body.set("4");
    state.mind.set("x");  // no integer: outlined, priced as 0
    state.soul.set("3");
    state.hp_mod.set("5");
    state.char_details.set("Pilot of the Ashen Wing.\nScar over the left eye.\nOwes the guild a favour.");
    state.equip_notes.set("Flight jacket, sidearm, 40 credits.");
    const RuleTables& tables = rules();
    if (tables.FORMULA_NAMES.size() > 1)
        state.stat_formula.set(tables.FORMULA_NAMES[1]);
}

QWidget* make_main_window()
{
    auto* app = new ZARNApp;
    fill_sample(app->active_tab()->state);
    for (const char* name : {"Zed", "", "Mira Quell"}) {
        app->_new_tab();
        app->active_tab()->state.char_name.set(name);
        app->active_tab()->state.mark_clean();
    }
    app->_switch_to(0);
    return app;
}

// The information box a save shows, with a long path, as the toolkit lays it out.
QWidget* make_saved_box()
{
    auto* box = new QMessageBox(QMessageBox::Information, look::tq("msg_saved_title", "Saved"),
        look::tq("msg_character_saved", "Character saved:") + QLatin1Char('\n')
            + QStringLiteral("/home/player/ZARN/characters/Kara Voss.json"),
        QMessageBox::Ok);
    return box;
}

QWidget* make_tab_page(int index)
{
    auto* tab = new CharacterTab(nullptr);
    tab->setWindowTitle(QStringLiteral("Character tab"));
    fill_sample(tab->state);
    tab->show_page(index);
    return tab;
}

const zarn::render::PageRegistration main_window{
    {"main_window", "Main window: top bar, four tabs, Core page", {1260, 760}, make_main_window}};
const zarn::render::PageRegistration main_window_smallest{
    {"main_window_smallest", "Main window at its smallest size", {1100, 640}, make_main_window}};
const zarn::render::PageRegistration core_page{{"tab_core", "Character tab on the Core page, full height",
    {1260, 1000}, [] { return make_tab_page(0); }}};
const zarn::render::PageRegistration attrs_page{{"tab_attrs",
    "Character tab on the Attributes & Weapons page", {1260, 760}, [] { return make_tab_page(1); }}};
const zarn::render::PageRegistration defects_page{
    {"tab_defects", "Character tab on the Defects page", {1260, 760}, [] { return make_tab_page(2); }}};
const zarn::render::PageRegistration skills_page{
    {"tab_skills", "Character tab on the Skills page", {1260, 760}, [] { return make_tab_page(3); }}};
const zarn::render::PageRegistration mecha_page{
    {"tab_mecha", "Character tab on the Mecha page", {1260, 760}, [] { return make_tab_page(4); }}};
const zarn::render::PageRegistration summary_page{
    {"tab_summary", "Character tab on the Summary page", {1260, 760}, [] { return make_tab_page(5); }}};

const zarn::render::PageRegistration saved_box{
    {"saved_box", "The box shown after a character is saved", {}, make_saved_box}};

}  // namespace
