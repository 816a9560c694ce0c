#include "output/sheet/PdfSheet.h"

#include "model/CharacterState.h"
#include "model/IntOr.h"
#include "model/MechaState.h"
#include "output/sheet/PdfCanvas.h"
#include "output/sheet/SheetDrawer.h"
#include "output/sheet/SheetLayout.h"
#include "output/sheet/SheetPlan.h"
#include "rules/CostRules.h"
#include "rules/RuleTables.h"
#include "util/FileIo.h"
#include "util/QtText.h"

#include <algorithm>
#include <system_error>

namespace zarn {

using namespace sheet;

namespace {

QString tq(const char* key, const char* fallback)
{
    return qs(t(key, fallback));
}

class SheetPages {
public:
    SheetPages(PdfCanvas& canvas, const CharacterState& state, const SheetPlan& plan,
        std::optional<std::filesystem::path> logo)
        : _canvas(canvas),
          _draw(canvas, state.attr_formula.get()),
          _state(state),
          _plan(plan),
          _logo(std::move(logo))
    {
    }

    void page1();
    void page2();
    void mecha_pages();

private:
    void header(bool first_page);
    void stat_strip(double top);
    double mecha_block(const MechaState& mecha, double y);

    PdfCanvas& _canvas;
    SheetDrawer _draw;
    const CharacterState& _state;
    const SheetPlan& _plan;
    std::optional<std::filesystem::path> _logo;
    int _page = 0;
};

void SheetPages::header(bool first_page)
{
    _canvas.new_page();
    ++_page;
    _canvas.box(0, PAGE_H - HEADER_H, PAGE_W, HEADER_H, HEADER_BAND);
    _canvas.box(0, PAGE_H - HEADER_H - 0.8 * MM, PAGE_W, 0.8 * MM, ACCENT);
    if (_logo)
        _canvas.image(*_logo, MARGIN, PAGE_H - HEADER_H + LOGO_INSET, LOGO_W, LOGO_H);

    const double cx = MARGIN + LOGO_W + 5 * MM;
    const double cw = PAGE_W - cx - MARGIN;
    const double by = PAGE_H - HEADER_H + 1 * MM;
    const double box_h = 16 * MM;
    const double name_w = first_page ? cw / 2 : cw;
    _canvas.box(cx, by, name_w - 1, box_h, YELLOW, RULE, OUTLINE_W);
    _canvas.text(Face::Regular, 6, DIM, cx + 2, by + box_h - 3.5 * MM, tq("pdf_char_name", "Character Name"));
    const QString name =
        _state.char_name.get().empty() ? QStringLiteral("Unnamed") : qs(_state.char_name.get());
    // A long name is cut to its box rather than running over the point boxes.
    _canvas.text(Face::Bold, 10, BLACK, cx + name_w / 2, by + 3 * MM,
        _canvas.cut(Face::Bold, 10, name, name_w - 5), Align::Centre);

    if (first_page) {
        const double point_w = (cw - name_w - 2 * MM) / 2;
        const Derived d = _state.derived();
        const QString values[] = {
            qs(figure_text(_state.cp_spent())) + QLatin1Char('/') + qs(whole_number_text(_state.cp_total)),
            qs(figure_text(_state.sp_spent())) + QLatin1Char('/')
                + qs(figure_text(_state.sp_total_effective(&d)))};
        const QString labels[] = {
            tq("pdf_char_points", "Character Points"), tq("pdf_skill_points", "Skill Points")};
        for (int i = 0; i < 2; ++i) {
            const double bx = cx + name_w + 1 * MM + i * (point_w + 1 * MM);
            _canvas.box(bx, by, point_w, box_h, YELLOW, RULE, OUTLINE_W);
            _canvas.text(Face::Regular, 6, DIM, bx + 2, by + box_h - 3.5 * MM, labels[i]);
            _canvas.text(Face::Bold, 9, BLACK, bx + point_w / 2, by + 3 * MM,
                _canvas.cut(Face::Bold, 9, values[i], point_w - 4), Align::Centre);
        }
    }
    _canvas.text(Face::Regular, 7, GREY3, PAGE_W - MARGIN, 6 * MM,
        tq("pdf_page", "Page") + QLatin1Char(' ') + QString::number(_page) + QLatin1Char(' ')
            + tq("pdf_of", "/") + QLatin1Char(' ') + QString::number(_plan.total_pages),
        Align::Right);
}

void SheetPages::stat_strip(double top)
{
    const double h = 16 * MM;
    const double stat_w = 0.12 * FULL_W;
    const Derived d = _state.derived();
    const std::pair<QString, QString> stats[] = {{tq("pdf_body", "BODY"), qs(figure_text(d.Body))},
        {tq("pdf_mind", "MIND"), qs(figure_text(d.Mind))}, {tq("pdf_soul", "SOUL"), qs(figure_text(d.Soul))}};
    for (int i = 0; i < 3; ++i) {
        const double x = MARGIN + i * (stat_w + 1 * MM);
        const double w = stat_w - 1;
        _canvas.box(x, top - h, w, h, BLUE, RULE, OUTLINE_W);
        _canvas.text(Face::Regular, 6, DIM, x + w / 2, top - 4.5 * MM, stats[i].first, Align::Centre);
        _canvas.text(Face::Bold, 16, BLACK, x + w / 2, top - h + 4 * MM, stats[i].second, Align::Centre);
    }
    const double derived_w = (FULL_W - 3 * stat_w - 3 * MM - 4 * MM) / 5 - 0.8 * MM;
    const double x0 = MARGIN + 3 * stat_w + 3 * MM + 4 * MM;
    const std::pair<QString, QString> values[] = {{tq("pdf_hp", "HP"), qs(figure_text(d.HP))},
        {tq("pdf_ep", "EP"), qs(figure_text(d.EP))}, {tq("pdf_sv", "SV"), qs(figure_text(d.SV))},
        {tq("pdf_acv", "ACV"), qs(figure_text(d.ACV))}, {tq("pdf_dcv", "DCV"), qs(figure_text(d.DCV))}};
    for (int i = 0; i < 5; ++i) {
        const double x = x0 + i * (derived_w + 0.8 * MM);
        _canvas.box(x, top - h, derived_w, h, GREEN, RULE, OUTLINE_W);
        _canvas.text(
            Face::Regular, 6, DIM, x + derived_w / 2, top - 4.5 * MM, values[i].first, Align::Centre);
        _canvas.text(
            Face::Bold, 12, BLACK, x + derived_w / 2, top - h + 4 * MM, values[i].second, Align::Centre);
    }
}

void SheetPages::page1()
{
    header(true);
    double y = CONTENT_TOP;
    y = _draw.section_bar(MARGIN, y, FULL_W, tq("pdf_char_details", "Character Details"));
    _canvas.box(MARGIN, y - DETAILS_H, FULL_W, DETAILS_H, YELLOW, RULE, OUTLINE_W);
    _draw.boxed_text(MARGIN, y, FULL_W, DETAILS_H, qs(_state.char_details.get()));
    y -= DETAILS_H + 3 * MM;

    stat_strip(y);
    y -= 16 * MM + 3 * MM + 1 * MM;

    const double right_x = MARGIN + COL_W + COL_GAP;
    const double left_top = _draw.section_bar(MARGIN, y, COL_W, tq("pdf_attributes", "Attributes"));
    const double left_end = _draw.attr_table(
        MARGIN, left_top, COL_W, tq("pdf_col_cp", "CP"), _plan.attributes, 0, _plan.page1_rows);
    const double right_top = _draw.section_bar(right_x, y, COL_W, tq("pdf_defects", "Defects"));
    const double right_end = _draw.attr_table(
        right_x, right_top, COL_W, tq("pdf_col_refund", "Refund"), _plan.defects, 0, _plan.page1_rows);
    y = std::min(left_end, right_end) - 1 * MM;

    y = _draw.section_bar(MARGIN, y, FULL_W, tq("pdf_weapons", "Weapons"));
    y = _draw.weapon_table(MARGIN, y, FULL_W, tq("pdf_col_cp", "CP"), *_state.weapons);

    if (!_plan.skills.empty()) {
        y = _draw.section_bar(MARGIN, y, FULL_W, tq("pdf_skills", "Skills"));
        y = _draw.skills_block(MARGIN, y, FULL_W, _plan.skills);
    }

    y -= 1 * MM;
    y = _draw.section_bar(MARGIN, y, FULL_W, tq("pdf_equip_notes", "Equipment & Adventuring Notes"));
    const QString notes = qs(_state.equip_notes.get());
    const double notes_h = _draw.text_height(notes, FULL_W);
    _canvas.box(MARGIN, y - notes_h, FULL_W, notes_h, GREEN, RULE, OUTLINE_W);
    _draw.boxed_text(MARGIN, y, FULL_W, notes_h, notes);
}

void SheetPages::page2()
{
    header(false);
    const std::size_t first = _plan.page1_rows;
    if (_plan.attributes.size() > first) {
        const double y =
            _draw.section_bar(MARGIN, CONTENT_TOP, COL_W, tq("pdf_attrs_cont", "Attributes (continued)"));
        _draw.attr_table(MARGIN, y, COL_W, tq("pdf_col_cp", "CP"), _plan.attributes, first,
            _plan.attributes.size() - first);
    }
    if (_plan.defects.size() > first) {
        const double x = MARGIN + COL_W + COL_GAP;
        const double y = _draw.section_bar(x, CONTENT_TOP, COL_W, tq("pdf_defs_cont", "Defects (continued)"));
        _draw.attr_table(
            x, y, COL_W, tq("pdf_col_refund", "Refund"), _plan.defects, first, _plan.defects.size() - first);
    }
}

double SheetPages::mecha_block(const MechaState& mecha, double y)
{
    const std::string& formula_key = _state.attr_formula.get();
    const double bar_bottom = y - 7 * MM;
    _canvas.box(MARGIN, bar_bottom, FULL_W, 7 * MM, HEADER_BAND);
    const QString points = tq("pdf_mp", "MP:") + QLatin1Char(' ')
        + qs(figure_text(mecha.mp_spent(formula_key))) + QLatin1Char('/')
        + qs(whole_number_text(mecha.mp_total)) + QStringLiteral("   ") + tq("pdf_hp_bar", "HP:")
        + QLatin1Char(' ') + qs(figure_text(mecha_hp(mecha)));
    const double points_right = PAGE_W - 2 * MARGIN;
    _canvas.text(Face::Regular, 8, MECHA_BAR_TEXT, points_right, bar_bottom + 2 * MM, points, Align::Right);
    // The name stops short of the point figures instead of running into them.
    const double name_limit = points_right - _canvas.width(Face::Regular, 8, points) - 3 * MM - (MARGIN + 3);
    _canvas.text(Face::Bold, 10, WHITE, MARGIN + 3, bar_bottom + 2 * MM,
        _canvas.cut(Face::Bold, 10, QStringLiteral("\u2699  ") + qs(mecha.name.get()), name_limit));

    const double details_top = bar_bottom - 1 * MM;
    _canvas.box(MARGIN, details_top - MECHA_DETAILS_H, FULL_W, MECHA_DETAILS_H, YELLOW, RULE, OUTLINE_W);
    _draw.boxed_text(MARGIN, details_top, FULL_W, MECHA_DETAILS_H, qs(mecha.details.get()));
    y = details_top - MECHA_DETAILS_H - 2 * MM;

    const std::vector<SheetRow> attributes = sheet_rows(*mecha.attributes, formula_key);
    const std::vector<SheetRow> defects = sheet_rows(*mecha.defects, "Default");
    const double right_x = MARGIN + COL_W + COL_GAP;
    const double left_top = _draw.section_bar(MARGIN, y, COL_W, tq("pdf_mecha_attrs", "Mecha Attributes"));
    const double left_end =
        _draw.attr_table(MARGIN, left_top, COL_W, tq("pdf_col_mp", "MP"), attributes, 0, attributes.size());
    const double right_top = _draw.section_bar(right_x, y, COL_W, tq("pdf_mecha_defects", "Mecha Defects"));
    const double right_end = _draw.attr_table(
        right_x, right_top, COL_W, tq("pdf_col_refund", "Refund"), defects, 0, defects.size());
    y = std::min(left_end, right_end) - 1 * MM;
    y = _draw.section_bar(MARGIN, y, FULL_W, tq("pdf_mecha_weapons", "Mecha Weapons"));
    y = _draw.weapon_table(MARGIN, y, FULL_W, tq("pdf_col_mp", "MP"), *mecha.weapons);
    return y - 3 * MM;
}

void SheetPages::mecha_pages()
{
    for (const auto& group : _plan.mecha_groups) {
        header(false);
        double y = CONTENT_TOP;
        for (std::size_t index : group)
            y = mecha_block(*_state.mechas[index], y);
    }
}

}  // namespace

std::optional<std::filesystem::path> find_sheet_logo(const std::vector<std::filesystem::path>& folders)
{
    std::error_code ec;
    for (const auto& folder : folders) {
        if (folder.empty())
            continue;
        const std::filesystem::path candidate = folder / SHEET_LOGO_FILE;
        if (std::filesystem::exists(candidate, ec))
            return candidate;
    }
    return std::nullopt;
}

Result<std::string> sheet_pdf_bytes(
    const CharacterState& state, bool compress, const std::vector<std::filesystem::path>& logo_folders)
{
    const Result<SheetPlan> plan = plan_sheet(state);
    if (!plan)
        return Result<std::string>::failure(plan.error());

    PdfCanvas canvas(compress);
    canvas.set_info("ZARN 2E \u2014 " + state.char_name.get(), "ZARN Character Creator");
    SheetPages pages(canvas, state, *plan, find_sheet_logo(logo_folders));
    pages.page1();
    if (plan->page2)
        pages.page2();
    pages.mecha_pages();
    return canvas.bytes();
}

std::optional<PdfExportFailure> export_pdf(const CharacterState& state, const std::filesystem::path& out_path,
    const std::vector<std::filesystem::path>& logo_folders)
{
    const Result<std::string> bytes = sheet_pdf_bytes(state, true, logo_folders);
    if (!bytes)
        return PdfExportFailure{false, bytes.error()};

    if (const Status saved = safe_save(out_path, *bytes); !saved) {
        std::error_code ec;
        std::filesystem::path folder = out_path.parent_path();
        if (folder.empty())
            folder = ".";
        const bool missing = !std::filesystem::exists(folder, ec);
        return PdfExportFailure{missing, saved.error()};
    }
    return std::nullopt;
}

}  // namespace zarn
