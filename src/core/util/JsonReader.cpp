#include "util/JsonReader.h"

#include "util/FileIo.h"
#include "util/JsonTreeBuilder.h"

#include <algorithm>
#include <new>
#include <string>

namespace zarn {

namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest is
// the description a user can act on.
std::string clean_message(const char* what)
{
    std::string text(what);
    if (text.rfind("[json.exception.", 0) == 0) {
        const auto end = text.find("] ");
        if (end != std::string::npos)
            text.erase(0, end + 2);
    }
    if (text.rfind("number overflow parsing", 0) == 0)
        text = "number out of range: " + text;
    return text;
}

// Where the byte at `at` stands, for a message.
std::string line_and_column(std::string_view bytes, std::size_t at)
{
    const auto before = bytes.substr(0, at);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t line_start = before.rfind('\n');
    const std::size_t column = line_start == std::string_view::npos ? at + 1 : at - line_start;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

Result<nlohmann::ordered_json> parse_json(std::string_view bytes)
{
    using Json = nlohmann::ordered_json;
    // The JSON library takes a NUL byte for the end of the text and would accept
    // whatever follows it; no JSON text holds one (inside a string it is written
    // \u0000), so a file with one is refused.
    if (const auto nul = bytes.find('\0'); nul != std::string_view::npos)
        return Result<Json>::failure("syntax error: a NUL character (a zero byte) stands in the text ("
            + line_and_column(bytes, nul) + ")");
    // The parser itself is iterative; only the value tree it builds is a danger, and
    // the builder refuses it before it grows too deep.
    try {
        JsonTreeBuilder builder(JSON_MAX_DEPTH);
        if (Json::sax_parse(bytes.begin(), bytes.end(), &builder))
            return std::move(builder.result());
        if (builder.too_deep())
            return Result<Json>::failure("nesting deeper than " + std::to_string(JSON_MAX_DEPTH) + " levels");
        return Result<Json>::failure(clean_message(builder.error().c_str()));
    } catch (const std::bad_alloc&) {
        return Result<Json>::failure(std::string(OUT_OF_MEMORY) + ".");
    } catch (const nlohmann::json::exception& e) {
        return Result<Json>::failure(clean_message(e.what()));
    } catch (const std::exception& e) {
        return Result<Json>::failure(e.what());
    }
}

Result<nlohmann::ordered_json> read_json_file(const std::filesystem::path& path)
{
    auto bytes = read_whole_file(path);
    if (!bytes)
        return bytes.error_value();
    return parse_json(*bytes);
}

}  // namespace zarn
