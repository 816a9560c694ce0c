/*
 * Lays out the character sheet and turns it into PDF bytes or a file. SheetBuilder takes the state
 * and the page plan and places the header, the detail boxes, the stat strip, the attribute and
 * defect columns, the tables, the notes and the mecha blocks. It places them into a SheetDocument
 * through a Flow, which starts pages and redraws the header on each. lay_out adds page numbers
 * once the page count is known and hands the document, the numbers and the logo to SheetPages;
 * draw_sheet then paints each page onto a PdfCanvas. The public entry points turn every exception
 * into a failure result.
 */
#include "output/sheet/PdfSheet.h"

#include "model/CharacterState.h"
#include "model/IntOr.h"
#include "model/LevelledEntry.h"
#include "model/MechaState.h"
#include "output/sheet/PdfCanvas.h"
#include "output/sheet/SheetDocument.h"
#include "output/sheet/SheetFlow.h"
#include "output/sheet/SheetLayout.h"
#include "output/sheet/SheetPages.h"
#include "output/sheet/SheetPlan.h"
#include "output/sheet/SheetTables.h"
#include "output/sheet/SheetText.h"
#include "rules/CostRules.h"
#include "rules/RuleTables.h"
#include "util/FileIo.h"

#include <cairo.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <system_error>

namespace zarn {

using namespace sheet;

namespace {

std::string tx(const char* key, const char* fallback)
{
    return t(key, fallback);
}

// How the rules file says "(continued)": what its "Attributes (continued)" adds to
// its "Attributes", else the English words.
std::string continued_suffix()
{
    const std::string plain = tx("pdf_attributes", "Attributes");
    const std::string continued = tx("pdf_attrs_cont", "Attributes (continued)");
    // With "Attributes" and "Attributes (continued)" this gives " (continued)". A continued form
    // that is not longer than the plain word, or does not start with it, falls back to the English
    // suffix.
    if (continued.size() > plain.size() && continued.compare(0, plain.size(), plain) == 0)
        return continued.substr(plain.size());
    return " (continued)";
}

bool over(const NumberResult& spent, const NumberResult& total)
{
    // Only a strictly greater comparison counts as over. An equal or unordered pair, or a failed
    // figure on either side, does not.
    return spent.ok() && total.ok() && (spent.value() <=> total.value()) == std::partial_ordering::greater;
}

class SheetBuilder {
public:
    // The suffix is worked out once per builder, and every one-argument bar reuses it.
    SheetBuilder(
        const CharacterState& state, const SheetPlan& plan, SheetTexts& texts, SheetDocument& doc, bool logo)
        : _state(state), _plan(plan), _texts(texts), _doc(doc), _logo(logo), _suffix(continued_suffix())
    {
    }

    void build();

private:
    struct MechaTitle {
        Shaped name;
        Shaped points;
    };

    // The continued label is the label plus the suffix, as the mecha sections use it.
    BarLabel bar(const std::string& label, double w) { return bar(label, label + _suffix, w); }
    // A text cut with "…" stands for the whole text in the text layer once, where it
    // first appears; where it is repeated (the header of every page, a mecha's title
    // bar on its continuation pages) it shows the same lines and holds only them.
    Shaped shown_only(const Shaped& text)
    {
        // An uncut text is returned as it is.
        if (!text->ellipsized())
            return text;
        const std::string& shown = text->shown();
        // The shown text, less its final character, is laid out again as a line of its own at the
        // same size.
        return _texts.line(
            std::string_view(shown).substr(0, shown.size() - 1), Face::Bold, text->size());  // names are bold
    }
    BarLabel bar(const std::string& label, const std::string& continued, double w);
    Shaped boxed_text(const std::string& text) { return _texts.notes(text, Face::Regular, 7.5, FULL_W - 4); }

    void prepare_header();
    void header(bool first);
    void stat_strip(double top);
    MechaTitle mecha_title(const MechaState& mecha);
    static double title_height(const MechaTitle& title);
    double draw_title(const MechaTitle& title, double y);
    void mecha_block(Flow& flow, const MechaState& mecha);

    const CharacterState& _state;
    const SheetPlan& _plan;
    SheetTexts& _texts;
    SheetDocument& _doc;
    bool _logo;
    std::string _suffix;

    // The header's texts, laid out once for every page.
    Shaped _name_label, _name_first, _name_other;
    Shaped _point_labels[2], _point_values[2];
    bool _point_over[2] = {false, false};
};

BarLabel SheetBuilder::bar(const std::string& label, const std::string& continued, double w)
{
    // Both labels are upper case, bold 7.5, and fitted to the bar's width less 4.
    return {_texts.fitted(upper(label), Face::Bold, 7.5, w - 4, 3),
        _texts.fitted(upper(continued), Face::Bold, 7.5, w - 4, 3)};
}

// The header's boxes start 5 mm to the right of the logo and run to the right margin.
constexpr double HEADER_CX = MARGIN + LOGO_W + 5 * MM;
constexpr double HEADER_CW = PAGE_W - HEADER_CX - MARGIN;
// The box bottoms sit 1 mm above the header band's lower edge.
constexpr double HEADER_BY = PAGE_H - HEADER_H + 1 * MM;
constexpr double HEADER_BOX_H = 16 * MM;
constexpr double NAME_PITCH = 4 * MM;

void SheetBuilder::prepare_header()
{
    // An empty name prints as "Unnamed", which does not come from the text table.
    const std::string name = _state.char_name.get().empty() ? std::string("Unnamed") : _state.char_name.get();
    _name_label =
        _texts.fitted(tx("pdf_char_name", "Character Name"), Face::Regular, 6, HEADER_CW / 2 - 5, 1);
    // A long name wraps to a second line, then is made smaller; what does not fit
    // even at the smallest size ends in "…" (the text layer keeps it whole).
    _name_first = _texts.shrunk(name, Face::Bold, 10, HEADER_CW / 2 - 5, 2);
    // Later pages give the name the header's whole width. There a cut name is laid out again so
    // that only its shown part is repeated.
    _name_other = shown_only(_texts.shrunk(name, Face::Bold, 10, HEADER_CW - 5, 2));

    // This equals the width header(true) gives each point box: the half beside the name, less 2 mm
    // of gaps, split in two.
    const double point_w = (HEADER_CW - HEADER_CW / 2 - 2 * MM) / 2;
    const Derived d = _state.derived();
    const NumberResult cp_total = number_or(_state.cp_total);
    // The CP total is the stored figure. The SP total is the effective one, which depends on the
    // derived values.
    const NumberResult sp_total = _state.sp_total_effective(&d);
    const NumberResult cp_spent = _state.cp_spent();
    const NumberResult sp_spent = _state.sp_spent();
    // Each value reads spent/total, such as 95/100.
    const std::string values[2] = {figure_text(cp_spent) + '/' + whole_number_text(_state.cp_total),
        figure_text(sp_spent) + '/' + figure_text(sp_total)};
    const std::string labels[2] = {
        tx("pdf_char_points", "Character Points"), tx("pdf_skill_points", "Skill Points")};
    // An overspent figure is drawn in the accent colour by header.
    _point_over[0] = over(cp_spent, cp_total);
    _point_over[1] = over(sp_spent, sp_total);
    for (int i = 0; i < 2; ++i) {
        _point_labels[i] = _texts.fitted(labels[i], Face::Regular, 6, point_w - 4, 1);
        _point_values[i] = _texts.fitted(values[i], Face::Bold, 9, point_w - 4, 2);
    }
}

void SheetBuilder::header(bool first)
{
    // A band across the top of the page, then a 0.8 mm accent strip just below it.
    _doc.box(0, PAGE_H - HEADER_H, PAGE_W, HEADER_H, HEADER_BAND);
    _doc.box(0, PAGE_H - HEADER_H - 0.8 * MM, PAGE_W, 0.8 * MM, ACCENT);
    if (_logo)
        _doc.logo(MARGIN, PAGE_H - HEADER_H + LOGO_INSET, LOGO_W, LOGO_H);

    const double cx = HEADER_CX, by = HEADER_BY, box_h = HEADER_BOX_H;
    // On the first page the name box takes half the width and the point boxes the rest. Later
    // pages have a full-width name and no point boxes.
    const double name_w = first ? HEADER_CW / 2 : HEADER_CW;
    _doc.box(cx, by, name_w - 1, box_h, YELLOW, RULE, OUTLINE_W);
    _doc.text(_name_label, cx + 2, by + box_h - 3.5 * MM, Align::Left, DIM);
    const Shaped& name = first ? _name_first : _name_other;
    // The first line is raised by the pitch of the extra lines so that the last line sits 3 mm
    // above the box bottom. Two lines at size 10 (pitch 4 mm) get baselines at by + 7 mm and by +
    // 3 mm.
    const double lines = static_cast<double>(std::max<std::size_t>(1, name->line_count()));
    // Lines of a smaller name stand closer.
    const double pitch = NAME_PITCH * name->size() / 10;
    // A name shrunk to size 8 gets a pitch of 4 mm × 8 / 10 = 3.2 mm.
    _doc.text(name, cx + name_w / 2, by + 3 * MM + (lines - 1) * pitch, Align::Centre, BLACK, pitch);

    if (!first)
        return;
    const double point_w = (HEADER_CW - name_w - 2 * MM) / 2;
    for (int i = 0; i < 2; ++i) {
        // Point box i starts at cx + name_w + 1 mm + i × (point_w + 1 mm), so the boxes follow the
        // name box 1 mm apart.
        const double bx = cx + name_w + 1 * MM + i * (point_w + 1 * MM);
        _doc.box(bx, by, point_w, box_h, YELLOW, RULE, OUTLINE_W);
        _doc.text(_point_labels[i], bx + 2, by + box_h - 3.5 * MM, Align::Left, DIM);
        const double value_lines =
            static_cast<double>(std::max<std::size_t>(1, _point_values[i]->line_count()));
        _doc.text(_point_values[i], bx + point_w / 2, by + 3 * MM + (value_lines - 1) * SMALL_LINE_H,
            Align::Centre, _point_over[i] ? ACCENT : BLACK, SMALL_LINE_H);
    }
}

void SheetBuilder::stat_strip(double top)
{
    const double h = 16 * MM;
    // Each stat cell is 12% of the full width. It is drawn 1 point narrower and spaced 1 mm from
    // the next.
    const double stat_w = 0.12 * FULL_W;
    const Derived d = _state.derived();
    const std::pair<std::string, std::string> stats[] = {{tx("pdf_body", "BODY"), figure_text(d.Body)},
        {tx("pdf_mind", "MIND"), figure_text(d.Mind)}, {tx("pdf_soul", "SOUL"), figure_text(d.Soul)}};
    // Each cell's box runs down h from top. Its label sits 4.5 mm below the top and its value 4 mm
    // above the bottom, both centred and fitted to w - 2.
    const auto cell = [&](double x, double w, Rgb fill, const std::pair<std::string, std::string>& stat,
                          double size) {
        _doc.box(x, top - h, w, h, fill, RULE, OUTLINE_W);
        _doc.text(_texts.fitted(stat.first, Face::Regular, 6, w - 2, 1), x + w / 2, top - 4.5 * MM,
            Align::Centre, DIM);
        _doc.text(_texts.fitted(stat.second, Face::Bold, size, w - 2, 1), x + w / 2, top - h + 4 * MM,
            Align::Centre, BLACK);
    };
    for (int i = 0; i < 3; ++i)
        cell(MARGIN + i * (stat_w + 1 * MM), stat_w - 1, BLUE, stats[i], 16);
    // The five derived cells share what is left after the stat cells and 7 mm of gaps, 0.8 mm
    // apart. The last one ends at x0 + 5 × derived_w + 4 × 0.8 mm = MARGIN + FULL_W - 0.8 mm.
    const double derived_w = (FULL_W - 3 * stat_w - 3 * MM - 4 * MM) / 5 - 0.8 * MM;
    const double x0 = MARGIN + 3 * stat_w + 3 * MM + 4 * MM;
    const std::pair<std::string, std::string> values[] = {{tx("pdf_hp", "HP"), figure_text(d.HP)},
        {tx("pdf_ep", "EP"), figure_text(d.EP)}, {tx("pdf_sv", "SV"), figure_text(d.SV)},
        {tx("pdf_acv", "ACV"), figure_text(d.ACV)}, {tx("pdf_dcv", "DCV"), figure_text(d.DCV)}};
    for (int i = 0; i < 5; ++i)
        cell(x0 + i * (derived_w + 0.8 * MM), derived_w, GREEN, values[i], 12);
}

SheetBuilder::MechaTitle SheetBuilder::mecha_title(const MechaState& mecha)
{
    const std::string& formula_key = _state.attr_formula.get();
    // With the default words this reads like "MP: 40/50   HP: 30".
    const std::string points = tx("pdf_mp", "MP:") + ' ' + figure_text(mecha.mp_spent(formula_key)) + '/'
        + whole_number_text(mecha.mp_total) + "   " + tx("pdf_hp_bar", "HP:") + ' '
        + figure_text(mecha_hp(mecha));
    MechaTitle title;
    title.points = _texts.fitted(points, Face::Regular, 8, FULL_W / 2 - 12 * MM, 1);
    // The name stops short of the point figures; a long one wraps (three lines at most).
    const double limit = PAGE_W - 2 * MARGIN - title.points->width() - 3 * MM - (MARGIN + 3);
    title.name = _texts.wrapped("\u2699  " + mecha.name.get(), Face::Bold, 10, limit, 3);
    return title;
}

double SheetBuilder::title_height(const MechaTitle& title)
{
    const double lines = static_cast<double>(std::max<std::size_t>(1, title.name->line_count()));
    // Each name line after the first adds NAME_PITCH, so a three-line name makes the bar
    // MECHA_BAR_H + 8 mm.
    return MECHA_BAR_H + (lines - 1) * NAME_PITCH;
}

double SheetBuilder::draw_title(const MechaTitle& title, double y)
{
    const double h = title_height(title);
    _doc.box(MARGIN, y - h, FULL_W, h, HEADER_BAND);
    // Both texts share the first baseline, 2 mm above the bottom of a one-line bar. Further name
    // lines go down into the added height.
    const double base = y - MECHA_BAR_H + 2 * MM;
    _doc.text(title.points, PAGE_W - 2 * MARGIN, base, Align::Right, MECHA_BAR_TEXT);
    _doc.text(title.name, MARGIN + 3, base, Align::Left, WHITE, NAME_PITCH);
    // Returns the y below the bar with a 1 mm gap, which title_h in mecha_block includes.
    return y - h - 1 * MM;
}

void SheetBuilder::mecha_block(Flow& flow, const MechaState& mecha)
{
    const std::string& formula_key = _state.attr_formula.get();
    const MechaTitle title = mecha_title(mecha);
    const double title_h = title_height(title) + 1 * MM;

    // Details of up to three lines take a fixed MECHA_DETAILS_H; more take a line each plus 4 mm,
    // so five lines take 5 × LINE_H + 4 mm.
    BoxedTextSection details(
        {}, boxed_text(mecha.details.get()), YELLOW,
        [](std::size_t n) { return n <= 3 ? MECHA_DETAILS_H : static_cast<double>(n) * LINE_H + 4 * MM; }, 0,
        2 * MM);
    ColumnsSection columns(attr_table(_texts, bar(tx("pdf_mecha_attrs", "Mecha Attributes"), COL_W), COL_W,
                               tx("pdf_col_mp", "MP"), sheet_rows(*mecha.attributes, formula_key)),
        attr_table(_texts, bar(tx("pdf_mecha_defects", "Mecha Defects"), COL_W), COL_W,
            tx("pdf_col_refund", "Refund"), sheet_rows(*mecha.defects, "Default")));
    TableSection weapons(weapon_table(_texts, bar(tx("pdf_mecha_weapons", "Mecha Weapons"), FULL_W), FULL_W,
                             tx("pdf_col_mp", "MP"), *mecha.weapons, formula_key),
        0);

    // A block that does not fit below the blocks already on the page starts a new
    // page when it fits on one (or when not even its title and details fit here).
    const double total = title_h + details.height() + columns.height() + weapons.height();
    // A block at the page top stays, and so does one that fits below. Otherwise it moves to a new
    // page if it fits on a whole page, or if the room here is smaller than its title, short
    // details and 2 mm. A block taller than a page still begins here when that much room is left.
    if (!flow.at_page_top() && total > flow.room()
        && (total <= CONTENT_TOP - CONTENT_BOTTOM || flow.room() < title_h + MECHA_DETAILS_H + 2 * MM))
        flow.next_page();

    flow.y = draw_title(title, flow.y);
    const MechaTitle repeated{shown_only(title.name), title.points};
    // Each continuation page of this block opens with its title again, the cut name shown only,
    // taking title_h. The lambda keeps its own copy of that title.
    flow.set_prelude([this, repeated](double top) { return draw_title(repeated, top); }, title_h);
    place_all(flow, details);
    place_all(flow, columns);
    place_all(flow, weapons);
    // Cleared so that the next block's pages do not repeat this title.
    flow.clear_prelude();
    flow.y -= 3 * MM;
}

void SheetBuilder::build()
{
    // The header texts must exist before the Flow draws the first page's header.
    prepare_header();
    // Flow calls header for each page it starts, passing true only for the first.
    Flow flow(_doc, [this](bool first) { header(first); });
    flow.first_page();

    // Character details of up to four lines take DETAILS_H; more take a line each plus 4 mm.
    BoxedTextSection details(
        bar(tx("pdf_char_details", "Character Details"), FULL_W), boxed_text(_state.char_details.get()),
        YELLOW, [](std::size_t n) { return n <= 4 ? DETAILS_H : static_cast<double>(n) * LINE_H + 4 * MM; },
        0, 3 * MM);
    FixedSection stats(16 * MM, 4 * MM, [this](double top) { stat_strip(top); });
    ColumnsSection columns(
        attr_table(_texts,
            bar(tx("pdf_attributes", "Attributes"), tx("pdf_attrs_cont", "Attributes (continued)"), COL_W),
            COL_W, tx("pdf_col_cp", "CP"), _plan.attributes),
        attr_table(_texts,
            bar(tx("pdf_defects", "Defects"), tx("pdf_defs_cont", "Defects (continued)"), COL_W), COL_W,
            tx("pdf_col_refund", "Refund"), _plan.defects),
        _plan.page1_rows);
    TableSection weapons(weapon_table(_texts, bar(tx("pdf_weapons", "Weapons"), FULL_W), FULL_W,
                             tx("pdf_col_cp", "CP"), *_state.weapons, _state.attr_formula.get()),
        0);
    TableSection skills(
        skills_table(_texts, bar(tx("pdf_skills", "Skills"), FULL_W), FULL_W, _plan.skills), 0);
    // The notes box is at least three lines tall, however short the text.
    BoxedTextSection notes(
        bar(tx("pdf_equip_notes", "Equipment & Adventuring Notes"), FULL_W),
        boxed_text(_state.equip_notes.get()), GREEN,
        [](std::size_t n) { return static_cast<double>(std::max<std::size_t>(3, n)) * LINE_H + 4 * MM; },
        1 * MM, 0);

    // Page 1's sections in order; the skills table is left out when the plan has no skills.
    std::vector<Section*> page1 = {&details, &stats, &columns, &weapons};
    if (!_plan.skills.empty())
        page1.push_back(&skills);
    page1.push_back(&notes);

    // Page 1 as planned: the attribute and defect rows beyond its share (or beyond
    // what fits) continue on the next page, and the sections after them still go on
    // page 1. The first section that does not fit ends page 1.
    bool columns_left = false;
    std::size_t next = 0;
    for (; next < page1.size(); ++next) {
        // place reports whether the whole section went onto the page. Unfinished columns do not
        // end page 1; any other unfinished section does.
        const bool done = page1[next]->place(flow);
        if (page1[next] == &columns) {
            columns_left = !done;
            continue;
        }
        if (!done)
            break;
    }
    // Then the rows left over (the plan's page 2), then the rest of page 1's sections
    // below them.
    if (columns_left) {
        // The leftover rows start a page of their own, and the remaining sections follow below
        // them.
        flow.next_page();
        place_all(flow, columns);
    }
    // The section that ended page 1, if any, and every one after it are placed with place_all.
    for (; next < page1.size(); ++next)
        if (page1[next] != &columns || !columns_left)
            place_all(flow, *page1[next]);

    // Each mecha group begins on a new page. Blocks within a group follow one another by
    // mecha_block's rule.
    for (const auto& group : _plan.mecha_groups) {
        flow.next_page();
        for (std::size_t index : group)
            mecha_block(flow, *_state.mechas[index]);
    }
}

// `unprintable`, when given, receives the characters that print as a box (see
// sheet_pdf_bytes).
Result<SheetPages> lay_out(const CharacterState& state,
    const std::vector<std::filesystem::path>& logo_folders, std::vector<char32_t>* unprintable = nullptr)
{
    const Result<SheetPlan> plan = plan_sheet(state);
    if (!plan)
        return Result<SheetPages>::failure(plan.error());

    TextShaper& shaper = TextShaper::instance();
    // The shaper's language is set before any text of this sheet is laid out.
    shaper.set_language(rules().LANG);
    SheetTexts texts(shaper);
    // The decoded logo is held with its release function, so an exception before the hand-over
    // still frees it.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> logo(nullptr, cairo_surface_destroy);
    if (const auto path = find_sheet_logo(logo_folders))
        logo.reset(PdfCanvas::decode_logo(*path));

    auto doc = std::make_unique<SheetDocument>();
    SheetBuilder(state, *plan, texts, *doc, logo != nullptr).build();
    if (unprintable)
        *unprintable = doc->unprintable();

    // Page numbers need the total, so they are laid out only after the whole document is built, as
    // in "Page 2 / 5".
    const int total = doc->page_count();
    const std::string page_word = tx("pdf_page", "Page");
    const std::string of_word = tx("pdf_of", "/");
    std::vector<Shaped> numbers;
    for (int page = 1; page <= total; ++page)
        numbers.push_back(
            texts.line(page_word + ' ' + std::to_string(page) + ' ' + of_word + ' ' + std::to_string(total),
                Face::Regular, 7));
    // SheetPages receives the logo reference released here.
    return SheetPages(std::move(doc), std::move(numbers), logo.release());
}

Result<std::string> draw_sheet(const CharacterState& state,
    const std::vector<std::filesystem::path>& logo_folders, const SheetPageHook& before_page,
    std::vector<char32_t>* unprintable)
{
    const Result<SheetPages> pages = lay_out(state, logo_folders, unprintable);
    if (!pages)
        return Result<std::string>::failure(pages.error());

    PdfCanvas canvas;
    canvas.set_info("ZARN 2E \u2014 " + printable_utf8(state.char_name.get()), "ZARN Character Creator");
    for (int page = 0; page < pages->page_count(); ++page) {
        // The hook sees each page, counted from 1, before the page is painted.
        if (before_page)
            before_page(page + 1, canvas);
        pages->paint(page, canvas);
        // Drawing stops at the first page that left an error, without ending that page.
        if (Status s = canvas.status(); !s)
            return Result<std::string>::failure(s.error());
        canvas.end_page();
    }
    return canvas.finish();
}

}  // namespace

std::optional<std::filesystem::path> find_sheet_logo(const std::vector<std::filesystem::path>& folders)
{
    std::error_code ec;
    for (const auto& folder : folders) {
        // Empty entries are skipped, and the first folder holding SHEET_LOGO_FILE wins. Because
        // exists is given an error code, a failed check counts as not found rather than throwing.
        if (folder.empty())
            continue;
        const std::filesystem::path candidate = folder / SHEET_LOGO_FILE;
        if (std::filesystem::exists(candidate, ec))
            return candidate;
    }
    return std::nullopt;
}

Result<std::string> sheet_pdf_bytes(const CharacterState& state,
    const std::vector<std::filesystem::path>& logo_folders, const SheetPageHook& before_page,
    std::vector<char32_t>* unprintable)
{
    // Whatever fails while drawing becomes the export's failure, never the end of
    // the process.
    try {
        // The handlers cover exceptions thrown anywhere under draw_sheet, including layout and
        // painting.
        return draw_sheet(state, logo_folders, before_page, unprintable);
    } catch (const std::bad_alloc&) {
        return Result<std::string>::failure("Not enough memory to draw the sheet.");
    } catch (const std::exception& e) {
        return Result<std::string>::failure(std::string("The sheet could not be drawn: ") + e.what());
    } catch (...) {
        return Result<std::string>::failure("The sheet could not be drawn.");
    }
}

Result<SheetPages> lay_out_sheet(
    const CharacterState& state, const std::vector<std::filesystem::path>& logo_folders)
{
    try {
        // Same handlers as sheet_pdf_bytes; no list of unprintable characters is requested here.
        return lay_out(state, logo_folders);
    } catch (const std::bad_alloc&) {
        return Result<SheetPages>::failure("Not enough memory to draw the sheet.");
    } catch (const std::exception& e) {
        return Result<SheetPages>::failure(std::string("The sheet could not be drawn: ") + e.what());
    } catch (...) {
        return Result<SheetPages>::failure("The sheet could not be drawn.");
    }
}

void release_sheet_fonts()
{
    TextShaper::release_all();
}

Status export_pdf(const CharacterState& state, const std::filesystem::path& out_path,
    const std::vector<std::filesystem::path>& logo_folders, std::vector<char32_t>* unprintable)
{
    // A plain export passes no page hook.
    const Result<std::string> bytes = sheet_pdf_bytes(state, logo_folders, {}, unprintable);
    if (!bytes)
        return Error{bytes.error()};

    try {
        if (const Status saved = safe_save(out_path, *bytes); !saved) {
            std::error_code ec;
            std::filesystem::path folder = out_path.parent_path();
            // A bare file name has an empty parent, which stands for the current folder.
            if (folder.empty())
                folder = ".";
            const bool missing = !std::filesystem::exists(folder, ec);
            // A save failure is reported as a missing folder when the target's folder does not
            // exist, and otherwise as a general error.
            return Error{saved.error(), missing ? ErrorKind::MissingFolder : ErrorKind::General};
        }
    } catch (const std::exception& e) {
        return Error{e.what()};
    }
    return ok_status();
}

}  // namespace zarn
