#pragma once
// Typed access to the parsed rules file with messages that name the section, the
// entry and the field, e.g. "Section 'attributes', entry 3 ('Flight'): field
// 'costs' must be an integer or an array of integers, not a text."

#include "formula/Number.h"
#include "util/Result.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace zarn::schema {

using Json = nlohmann::ordered_json;

// "a text", "an integer", "a float", "a boolean", "a table", "an array"
std::string kind_name(const Json& value);

// Where a value stands: "Section 'skills'", "Section 'skills', entry 'athletics'".
class Where {
public:
    explicit Where(std::string section) : _text("Section '" + section + "'") { }
    Where entry(std::size_t index_from_1) const;
    Where entry(const std::string& toml_name) const;
    Where named(const std::string& key) const;  // appends " ('key')"
    const std::string& text() const { return _text; }

    std::string missing(const std::string& field) const;
    std::string wrong(const std::string& field, const std::string& expected, const Json& found) const;

private:
    explicit Where(std::string text, int) : _text(std::move(text)) { }
    std::string _text;
};

// A section that must be present (nullptr result never) or may be absent (nullptr).
Result<const Json*> table_section(const Json& doc, const std::string& name, bool required);
Result<const Json*> array_of_tables_section(const Json& doc, const std::string& name);

// Fields of an entry table. A missing optional field gives the fallback.
Result<const Json*> required(const Json& entry, const std::string& field, const Where& where);
Result<std::string> text(const Json& entry, const std::string& field, const Where& where);
Result<std::string> optional_text(const Json& entry, const std::string& field, const Where& where);
Result<std::int64_t> integer(const Json& entry, const std::string& field, const Where& where);
// The same for a field already looked up (nullptr: missing).
Result<std::int64_t> integer_value(const Json* value, const std::string& field, const Where& where);
// An integer or a finite float.
Result<Number> number(const Json& entry, const std::string& field, const Where& where);
Result<bool> boolean(const Json& entry, const std::string& field, const Where& where);
// An integer, or a non-empty array of integers.
Result<std::vector<std::int64_t>> costs(const Json& entry, const std::string& field, const Where& where);
Result<std::vector<std::string>> text_array(const Json& entry, const std::string& field, const Where& where);
// A table field holding tables (entries of a table-of-tables section).
Result<const Json*> table(const Json& entry, const std::string& field, const Where& where);

// The key rule: `key` when present and not empty, else `name`; fails when both
// are absent or empty, or either is not text.
Result<std::string> entry_key(const Json& entry, const Where& where);

}  // namespace zarn::schema
