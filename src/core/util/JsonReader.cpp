#include "util/JsonReader.h"

#include "util/FileIo.h"
#include "util/JsonTreeBuilder.h"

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

}  // namespace

Result<nlohmann::ordered_json> parse_json(std::string_view bytes)
{
    using Json = nlohmann::ordered_json;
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
