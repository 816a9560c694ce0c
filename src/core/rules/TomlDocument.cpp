#include "rules/TomlDocument.h"

#include "util/FileIo.h"
#include "util/JsonAppend.h"

#include <toml++/toml.h>

#include <algorithm>
#include <new>
#include <optional>
#include <sstream>
#include <vector>

namespace zarn {

namespace {

using Json = nlohmann::ordered_json;

Json convert(const toml::node& node);

// Two faults of the TOML library are kept from it by a scan before parsing, which
// skips strings and comments:
// - it recurses once per key segment and overflows the stack on keys of some ten
//   thousand segments ("a.a.a...."), so keys that deep are refused;
// - its test for non-ASCII whitespace reaches a point marked unreachable (undefined
//   behaviour) for many characters, so a character outside ASCII where TOML allows
//   none (anywhere but in strings and comments) is refused before it looks.
constexpr int MAX_KEY_SEGMENTS = 128;

std::optional<std::string> refused_before_parsing(std::string_view text)
{
    auto position = [&](std::size_t i) {
        const std::size_t line_start = i == 0 ? std::string_view::npos : text.rfind('\n', i - 1);
        const std::size_t line =
            1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(i), '\n');
        const std::size_t column = line_start == std::string_view::npos ? i + 1 : i - line_start;
        return " (line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
    };
    int dots = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '#') {
            while (i + 1 < text.size() && text[i + 1] != '\n')
                ++i;
        } else if (c == '"' || c == '\'') {
            const std::size_t quote_len = text.substr(i, 3) == std::string(3, c) ? 3 : 1;
            const std::string_view close = text.substr(i, quote_len);
            i += quote_len;
            while (i < text.size() && text.substr(i, quote_len) != close)
                i += (c == '"' && text[i] == '\\') ? 2 : 1;
            i += quote_len - 1;
        } else if (c == '.') {
            if (++dots < MAX_KEY_SEGMENTS)
                continue;
            return "Keys nested deeper than " + std::to_string(MAX_KEY_SEGMENTS) + " levels" + position(i);
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            return "Error while parsing: a character outside ASCII stands outside a string or comment"
                + position(i);
        } else if (c == '\n' || c == '=' || c == ',' || c == '[' || c == ']' || c == '{' || c == '}') {
            dots = 0;
        }
    }
    return std::nullopt;
}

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
    default: return Json();
    }
}

}  // namespace

Result<nlohmann::ordered_json> parse_toml(std::string_view text, std::string_view source_name)
{
    if (auto fault = refused_before_parsing(text))
        return Result<Json>::failure(std::move(*fault));
    try {
        const toml::table table = toml::parse(text, source_name);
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
    if (!text)
        return text.error_value();
    return parse_toml(*text, path.string());
}

}  // namespace zarn
