// zarn2nd-cli totals: the point totals and derived values of a character as one
// JSON object on one line, every figure a string in the number text form.

#include "CharacterLoading.h"

#include "model/IntOr.h"
#include "model/MechaState.h"
#include "rules/CostRules.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace zarn::cli {

namespace {

// A JSON string with everything outside ASCII escaped.
std::string quoted(const std::string& text)
{
    return nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

// Members written as "key": value, joined with ", ".
class Object {
public:
    // raw_value is inserted as given, so callers pass an already quoted string or the text of a
    // nested object or array.
    void member(const std::string& key, const std::string& raw_value)
    {
        if (!_text.empty())
            _text += ", ";
        _text += quoted(key) + ": " + raw_value;
    }
    std::string text() const { return "{" + _text + "}"; }

private:
    std::string _text;
};

// Turns each figure into a quoted string. A failed figure is reported on standard error and marks
// the run as failed, but its text is still written, so the JSON stays complete.
class Figures {
public:
    explicit Figures(Io& io) : _io(io) { }
    std::string operator()(const std::string& what, const NumberResult& figure)
    {
        if (!figure) {
            _io.err << "The figure " << what << " failed: " << figure.error() << "\n";
            _failed = true;
        }
        return quoted(figure_text(figure));
    }
    bool failed() const { return _failed; }

private:
    Io& _io;
    bool _failed = false;
};

int run_totals(const CommandArgs& args, Io& io)
{
    auto loaded = load_character_for_command(args, io);
    if (loaded.exit_code)
        return loaded.exit_code;
    const CharacterState& state = *loaded.state;
    Figures figure(io);
    // The derived values are computed once and also passed to sp_total_effective.
    const Derived d = state.derived();

    Object derived_object;
    const std::pair<const char*, const NumberResult*> derived_members[] = {{"ACV", &d.ACV}, {"DCV", &d.DCV},
        {"HP", &d.HP}, {"EP", &d.EP}, {"SV", &d.SV}, {"Body", &d.Body}, {"Mind", &d.Mind}, {"Soul", &d.Soul},
        {"SP_bonus", &d.SP_bonus}};
    for (const auto& [key, value] : derived_members)
        derived_object.member(key, figure(key, *value));

    std::string mechas;
    // Mechas are numbered from 1, in list order, in the error messages.
    std::size_t n = 0;
    for (const auto& mecha : state.mechas) {
        ++n;
        const std::string which = "of mecha " + std::to_string(n);
        Object m;
        m.member("name", quoted(mecha->name.get()));
        m.member("mp_spent", figure("mp_spent " + which, mecha->mp_spent(state.attr_formula.get())));
        // mp_total and cp_total are stored values converted with number_or and not passed through
        // Figures, so they never set the failed flag.
        m.member("mp_total", quoted(figure_text(number_or(mecha->mp_total))));
        m.member("hp", figure("hp " + which, mecha_hp(*mecha)));
        mechas += (mechas.empty() ? "" : ", ") + m.text();
    }

    Object totals;
    totals.member("cp_spent", figure("cp_spent", state.cp_spent()));
    totals.member("cp_total", quoted(figure_text(number_or(state.cp_total))));
    totals.member("sp_spent", figure("sp_spent", state.sp_spent()));
    totals.member("sp_total_effective", figure("sp_total_effective", state.sp_total_effective(&d)));
    totals.member("derived", derived_object.text());
    totals.member("mechas", "[" + mechas + "]");
    io.out << totals.text() << "\n";
    // The JSON is printed even when a figure failed; exit code 1 then tells the caller.
    return figure.failed() ? 1 : 0;
}

const Command totals_command({"totals", "CP/SP/MP totals and derived values of a character as JSON",
    {rules_option()}, {"CHAR.json"}, run_totals});

}  // namespace

}  // namespace zarn::cli
