/*
 * Writes a JSON value in the program's file form by recursing over its type. write_value lays out
 * containers itself, hands strings to nlohmann's ASCII-escaping dump and finite floats to
 * shortest_float_text, and appends everything to one string, which to_file_form returns.
 */
#include "util/JsonWriter.h"

#include "util/FloatText.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace zarn {

namespace {

using Json = nlohmann::ordered_json;

void write_string(std::string& out, const std::string& text)
{
    // nlohmann's escaping already matches the file form for strings.
    out += Json(text).dump(-1, ' ', true, Json::error_handler_t::replace);
}

void write_indent(std::string& out, int depth)
{
    out += '\n';
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

void write_value(std::string& out, const Json& value, int depth)
{
    switch (value.type()) {
    case Json::value_t::object: {
        if (value.empty()) {
            out += "{}";
            return;
        }
        out += '{';
        bool first = true;
        // Each member starts a new line one level deeper, with its comma before the break; e.g.
        // {"a":1} at depth 0 becomes "{", newline, two spaces, "a": 1, newline, "}".
        for (const auto& [key, member] : value.items()) {
            if (!first)
                out += ',';
            first = false;
            write_indent(out, depth + 1);
            write_string(out, key);
            out += ": ";
            write_value(out, member, depth + 1);
        }
        // The closing bracket goes back to the container's own depth.
        write_indent(out, depth);
        out += '}';
        return;
    }
    case Json::value_t::array: {
        if (value.empty()) {
            out += "[]";
            return;
        }
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first)
                out += ',';
            first = false;
            write_indent(out, depth + 1);
            write_value(out, element, depth + 1);
        }
        write_indent(out, depth);
        out += ']';
        return;
    }
    case Json::value_t::string: write_string(out, value.get_ref<const std::string&>()); return;
    case Json::value_t::number_float: {
        const double d = value.get<double>();
        // NaN and the infinities become null, since JSON cannot hold them.
        out += std::isfinite(d) ? shortest_float_text(d) : std::string("null");
        return;
    }
    default:  // integers, booleans, null
        out += value.dump();
        return;
    }
}

}  // namespace

std::string to_file_form(const nlohmann::ordered_json& value)
{
    std::string out;
    write_value(out, value, 0);
    return out;
}

}  // namespace zarn
