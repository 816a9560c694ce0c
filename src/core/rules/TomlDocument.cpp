/*
 * Turns TOML text into an nlohmann ordered_json value. parse_toml first runs TomlPreScan, which
 * may refuse the text outright or hand back a rewritten copy, and then parses that text with
 * toml++. convert and convert_table walk the parsed tree recursively, so each nested table and
 * array costs one level of recursion. Every failure, including out-of-memory and any other
 * std::exception, comes back as a Result failure rather than an exception.
 */
#include "rules/TomlDocument.h"

#include "rules/TomlPreScan.h"
#include "util/FileIo.h"
#include "util/JsonAppend.h"

#include <toml++/toml.h>

#include <algorithm>
#include <new>
#include <sstream>
#include <vector>

namespace zarn {

namespace {

using Json = nlohmann::ordered_json;

Json convert(const toml::node& node);

Json convert_table(const toml::table& table)
{
    // Stable-sorting by where each key stands restores the document order.
    std::vector<std::pair<const toml::key*, const toml::node*>> members;
    members.reserve(table.size());
    for (auto&& [key, value] : table)
        members.emplace_back(&key, &value);
    std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) {
        const auto& pa = a.first->source().begin;
        const auto& pb = b.first->source().begin;
        return pa.line != pb.line ? pa.line < pb.line : pa.column < pb.column;
    });
    // A TOML table holds each key once, so no member needs looking up.
    Json out = Json::object();
    const ReleaseOnThrow release(out);
    json_members(out).reserve(members.size());
    for (const auto& [key, value] : members)
        append_new_member(out, std::string(key->str()), convert(*value));
    return out;
}

// Streams the value with toml++'s operator<<, so a date, time or date-time keeps its TOML text
// form instead of becoming a number.
template <class T>
std::string toml_text(const T& value)
{
    std::ostringstream s;
    s << value;
    return s.str();
}

Json convert(const toml::node& node)
{
    switch (node.type()) {
    case toml::node_type::table: return convert_table(*node.as_table());
    case toml::node_type::array: {
        Json out = Json::array();
        const ReleaseOnThrow release(out);
        for (const auto& element : *node.as_array())
            out.push_back(convert(element));
        return out;
    }
    case toml::node_type::string: return Json(node.as_string()->get());
    case toml::node_type::integer: return Json(node.as_integer()->get());
    case toml::node_type::floating_point: return Json(node.as_floating_point()->get());
    case toml::node_type::boolean: return Json(node.as_boolean()->get());
    case toml::node_type::date: return Json(toml_text(node.as_date()->get()));
    case toml::node_type::time: return Json(toml_text(node.as_time()->get()));
    case toml::node_type::date_time: return Json(toml_text(node.as_date_time()->get()));
    // Any node type not listed above becomes JSON null.
    default: return Json();
    }
}

}  // namespace

Result<nlohmann::ordered_json> parse_toml(std::string_view text, std::string_view source_name)
{
    // Keeps from the TOML library the inputs that reach faults of its own.
    const TomlPreScan scan(text);
    if (scan.refusal())
        return Result<Json>::failure(*scan.refusal());
    try {
        // scan.text() may point into a copy that scan owns, so scan must stay alive until parsing
        // ends; source_name labels the library's own diagnostics.
        const toml::table table = toml::parse(scan.text(), source_name);
        return convert_table(table);
    } catch (const toml::parse_error& e) {
        const auto& where = e.source().begin;
        return Result<Json>::failure(std::string(e.description()) + " (line " + std::to_string(where.line)
            + ", column " + std::to_string(where.column) + ")");
    } catch (const std::bad_alloc&) {
        return Result<Json>::failure(std::string(OUT_OF_MEMORY) + ".");
    } catch (const std::exception& e) {
        return Result<Json>::failure(e.what());
    }
}

Result<nlohmann::ordered_json> read_toml_file(const std::filesystem::path& path)
{
    auto text = read_whole_file(path);
    // A read failure is passed on unchanged and nothing is parsed.
    if (!text)
        return text.error_value();
    return parse_toml(*text, path.string());
}

}  // namespace zarn
