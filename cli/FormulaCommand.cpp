// zarn2nd-cli formula: checks and evaluates formulas given as JSON Lines, one case a
// line, and answers each with one JSON line.

#include "Command.h"

#include "formula/Formula.h"
#include "formula/NumberDetail.h"

#include <nlohmann/json.hpp>

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace {

using nlohmann::ordered_json;

// Builds an error answer: stage is "input" for a malformed case, "check" for a formula that does
// not compile, and "eval" for one that fails when evaluated.
ordered_json failure(const char* stage, const std::string& error)
{
    ordered_json out;
    out["ok"] = false;
    out["stage"] = stage;
    out["error"] = error;
    return out;
}

// A JSON number or truth value as a formula argument.
bool to_number(const nlohmann::json& j, zarn::Number& out)
{
    // Booleans are tested first, so true and false become truth values rather than numbers.
    if (j.is_boolean())
        out = zarn::Number::truth(j.get<bool>());
    else if (j.is_number_integer() && j.is_number_unsigned())
        out = zarn::from_bigint(zarn::BigInt(j.get<std::uint64_t>()));
    else if (j.is_number_integer())
        out = zarn::Number::integer(j.get<std::int64_t>());
    else if (j.is_number_float())
        out = zarn::Number::fraction(j.get<double>());
    else
        return false;
    return true;
}

ordered_json run_case(const std::string& line)
{
    nlohmann::json in;
    try {
        // Refuse deep nesting: no case needs it, and it keeps the parser's memory small.
        in = nlohmann::json::parse(
            line, [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) { return depth <= 8; });
    } catch (const nlohmann::json::exception& e) {
        return failure("input", std::string("malformed JSON: ") + e.what());
    }
    // The checks run in a fixed order (object, kind, text, key, args), and the first one that
    // fails gives the answer.
    if (!in.is_object())
        return failure("input", "not a JSON object");
    const auto kind = in.find("kind");
    if (kind == in.end() || !kind->is_string() || (*kind != "stat" && *kind != "attr"))
        return failure("input", "\"kind\" must be \"stat\" or \"attr\"");
    const auto text = in.find("text");
    if (text == in.end() || !text->is_string())
        return failure("input", "\"text\" must be a string");
    // Without a "key", the formula is compiled under the name "formula".
    std::string key = "formula";
    if (const auto k = in.find("key"); k != in.end()) {
        if (!k->is_string())
            return failure("input", "\"key\" must be a string");
        key = k->get<std::string>();
    }
    const bool stat = *kind == "stat";
    // A stat formula takes one argument, v; an attr formula takes two, base cost and level, and
    // the array must hold exactly that many.
    const std::size_t wanted = stat ? 1 : 2;
    const auto args = in.find("args");
    if (args == in.end() || !args->is_array() || args->size() != wanted)
        return failure("input", stat ? "\"args\" must be [v]" : "\"args\" must be [base_cost, level]");
    std::vector<zarn::Number> values(wanted);
    for (std::size_t i = 0; i < wanted; ++i)
        if (!to_number((*args)[i], values[i]))
            return failure("input", "\"args\" must hold numbers");

    const std::string source = text->get<std::string>();
    // Compiling and evaluating are separate stages, so the answer can say which one failed.
    auto compiled =
        stat ? zarn::_compile_stat_formula(key, source) : zarn::_compile_attr_formula(key, source);
    if (!compiled.ok())
        return failure("check", compiled.error());
    auto value = (*compiled)->evaluate(values);
    if (!value.ok())
        return failure("eval", value.error());
    ordered_json out;
    out["ok"] = true;
    // The value is sent in its text form, as a JSON string, not as a JSON number.
    out["value"] = value->text();
    return out;
}

// One answer line in the usual spaced form: {"ok": true, "value": "8"}.
std::string one_line(const ordered_json& answer)
{
    std::string text = "{";
    for (auto it = answer.begin(); it != answer.end(); ++it) {
        if (it != answer.begin())
            text += ", ";
        // Keys are dumped as JSON strings. Values are dumped without ASCII escaping, and invalid
        // UTF-8 is replaced instead of throwing. ordered_json keeps insertion order, so "ok" comes
        // first.
        text += ordered_json(it.key()).dump() + ": "
            + it.value().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return text + "}";
}

int run(const zarn::cli::CommandArgs&, zarn::cli::Io& io)
{
    std::string line;
    while (std::getline(io.in, line)) {
        // A trailing carriage return is removed, so files with CRLF line ends read the same.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Lines holding only spaces and tabs get no answer; every other line gets exactly one
        // answer line, even when it fails.
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        io.out << one_line(run_case(line)) << '\n';
        // Flushing after each answer lets a process reading the pipe get each reply before it
        // sends the next case.
        io.out.flush();
    }
    // Returns 0 even when cases fail, because failures are reported in the answer lines.
    return 0;
}

// Declares no options and no positional arguments; all input comes from standard input.
const zarn::cli::Command command({"formula",
    "check and evaluate formulas: JSON Lines on standard input (< cases.jsonl), one answer line each", {}, {},
    run});

}  // namespace
