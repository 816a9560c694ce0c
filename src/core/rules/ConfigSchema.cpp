/*
 * Reads typed values out of a parsed rules document and, on failure, returns a Result whose
 * message says where the value stands and what kind was found there. Where builds the location
 * text from section to entry to name, and every field reader asks it for the missing or wrong-kind
 * sentence. Section readers return pointers into the document, which stay valid only as long as
 * the document does. Field readers look up a field, check its kind and then convert it.
 */
#include "rules/ConfigSchema.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace zarn::schema {

// Signed and unsigned numbers are both called "an integer"; any other kind, such as null, is
// called an empty value.
std::string kind_name(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::string: return "a text";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a float";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::object: return "a table";
    case Json::value_t::array: return "an array";
    default: return "an empty value";
    }
}

Where Where::entry(std::size_t index_from_1) const
{
    // The tagged private constructor keeps the text as it is instead of wrapping it in "Section
    // '...'" again, so Where("skills").entry(3).named("Flight") reads "Section 'skills', entry 3
    // ('Flight')".
    return Where(_text + ", entry " + std::to_string(index_from_1), 0);
}

Where Where::entry(const std::string& toml_name) const
{
    return Where(_text + ", entry '" + toml_name + "'", 0);
}

Where Where::named(const std::string& key) const
{
    return Where(_text + " ('" + key + "')", 0);
}

std::string Where::missing(const std::string& field) const
{
    return _text + ": field '" + field + "' is missing.";
}

std::string Where::wrong(const std::string& field, const std::string& expected, const Json& found) const
{
    // For example: "Section 'skills', entry 3: field 'costs' must be an integer, not a text."
    return _text + ": field '" + field + "' must be " + expected + ", not " + kind_name(found) + ".";
}

namespace {

// Names the result type once, so each failure below is a single call.
template <class T>
Result<T> fail(std::string message)
{
    return Result<T>::failure(std::move(message));
}

// Gives a pointer to the field's value inside the entry, or nullptr when the field is absent.
const Json* find(const Json& entry, const std::string& field)
{
    const auto it = entry.find(field);
    return it == entry.end() ? nullptr : &*it;
}

}  // namespace

Result<const Json*> table_section(const Json& doc, const std::string& name, bool required)
{
    const Json* section = find(doc, name);
    // An optional section that is absent succeeds with nullptr, so callers must test the pointer
    // as well as the Result.
    if (!section) {
        if (required)
            return fail<const Json*>("Section '" + name + "' is missing.");
        return static_cast<const Json*>(nullptr);
    }
    if (!section->is_object())
        return fail<const Json*>("Section '" + name + "' must be a table, not " + kind_name(*section) + ".");
    return section;
}

Result<const Json*> array_of_tables_section(const Json& doc, const std::string& name)
{
    const Json* section = find(doc, name);
    if (!section)
        return fail<const Json*>("Section '" + name + "' is missing.");
    if (!section->is_array())
        return fail<const Json*>(
            "Section '" + name + "' must be an array of tables, not " + kind_name(*section) + ".");
    // Entries are counted from 1, and the first one that is not a table stops the check, e.g.
    // "Section 'attributes', entry 2 must be a table, not an integer."
    std::size_t index = 0;
    for (const auto& entry : *section) {
        ++index;
        if (!entry.is_object())
            return fail<const Json*>(
                Where(name).entry(index).text() + " must be a table, not " + kind_name(entry) + ".");
    }
    return section;
}

Result<const Json*> required(const Json& entry, const std::string& field, const Where& where)
{
    const Json* value = find(entry, field);
    if (!value)
        return fail<const Json*>(where.missing(field));
    return value;
}

Result<std::string> text(const Json& entry, const std::string& field, const Where& where)
{
    auto value = required(entry, field, where);
    if (!value)
        return value.error_value();
    if (!(*value)->is_string())
        return fail<std::string>(where.wrong(field, "a text", **value));
    return (*value)->get<std::string>();
}

Result<std::string> optional_text(const Json& entry, const std::string& field, const Where& where)
{
    // An absent field reads as an empty text, just like an empty string; a present field of
    // another kind still fails.
    if (!find(entry, field))
        return std::string();
    return text(entry, field, where);
}

Result<std::int64_t> integer(const Json& entry, const std::string& field, const Where& where)
{
    return integer_value(find(entry, field), field, where);
}

Result<std::int64_t> integer_value(const Json* value, const std::string& field, const Where& where)
{
    if (!value)
        return fail<std::int64_t>(where.missing(field));
    // Only an integer passes; a float such as 3.0 is reported as a float.
    if (!value->is_number_integer())
        return fail<std::int64_t>(where.wrong(field, "an integer", *value));
    return value->get<std::int64_t>();
}

Result<Number> number(const Json& entry, const std::string& field, const Where& where)
{
    auto value = required(entry, field, where);
    if (!value)
        return value.error_value();
    const Json& v = **value;
    // Integers and floats become different kinds of Number: integer for the one, fraction for the
    // other.
    if (v.is_number_integer())
        return Number::integer(v.get<std::int64_t>());
    if (v.is_number_float()) {
        // TOML has nan and inf; they would turn every sum they enter into nan.
        const double d = v.get<double>();
        // The message names the value: inf = -inf in the file gives "...: field 'x' must be a
        // finite number, not -inf."
        if (!std::isfinite(d))
            return fail<Number>(where.text() + ": field '" + field + "' must be a finite number, not "
                + (std::isnan(d) ? "nan"
                        : d > 0  ? "inf"
                                 : "-inf")
                + ".");
        return Number::fraction(d);
    }
    return fail<Number>(where.wrong(field, "a number", v));
}

Result<bool> boolean(const Json& entry, const std::string& field, const Where& where)
{
    auto value = required(entry, field, where);
    if (!value)
        return value.error_value();
    if (!(*value)->is_boolean())
        return fail<bool>(where.wrong(field, "a boolean (true or false)", **value));
    return (*value)->get<bool>();
}

Result<std::vector<std::int64_t>> costs(const Json& entry, const std::string& field, const Where& where)
{
    using Costs = std::vector<std::int64_t>;
    auto value = required(entry, field, where);
    if (!value)
        return value.error_value();
    const Json& v = **value;
    // A single integer becomes a one-element list: costs = 5 gives {5}, while costs = [2, 4] gives
    // {2, 4}.
    if (v.is_number_integer())
        return Costs{v.get<std::int64_t>()};
    const std::string expected = "an integer or an array of integers";
    if (!v.is_array())
        return fail<Costs>(where.wrong(field, expected, v));
    // An empty array is refused here, unlike text_array, which returns an empty list for [].
    if (v.empty())
        return fail<Costs>(where.text() + ": field '" + field + "' must not be an empty array.");
    Costs out;
    // The first element that is not an integer stops the reading, so no partly filled list is
    // returned.
    for (const auto& element : v) {
        if (!element.is_number_integer())
            return fail<Costs>(where.text() + ": field '" + field + "' must be " + expected + ", but holds "
                + kind_name(element) + ".");
        out.push_back(element.get<std::int64_t>());
    }
    return out;
}

Result<std::vector<std::string>> text_array(const Json& entry, const std::string& field, const Where& where)
{
    using Texts = std::vector<std::string>;
    auto value = required(entry, field, where);
    if (!value)
        return value.error_value();
    const Json& v = **value;
    if (!v.is_array())
        return fail<Texts>(where.wrong(field, "an array of texts", v));
    Texts out;
    for (const auto& element : v) {
        if (!element.is_string())
            return fail<Texts>(where.text() + ": field '" + field + "' must be an array of texts, but holds "
                + kind_name(element) + ".");
        out.push_back(element.get<std::string>());
    }
    return out;
}

Result<const Json*> table(const Json& entry, const std::string& field, const Where& where)
{
    auto value = required(entry, field, where);
    if (!value)
        return value;
    // A missing field passes the lookup's failure through unchanged; a present field must be a
    // table, and the lookup's pointer is returned as found.
    if (!(*value)->is_object())
        return fail<const Json*>(where.wrong(field, "a table", **value));
    return value;
}

Result<std::string> entry_key(const Json& entry, const Where& where)
{
    // Both fields are read before either is chosen, so a name that is not text fails even when a
    // usable key is present.
    auto key = optional_text(entry, "key", where);
    if (!key)
        return key;
    auto name = optional_text(entry, "name", where);
    if (!name)
        return name;
    // key = "" with name = "Flight" gives "Flight"; key = "fly" gives "fly" whatever the name.
    if (!key->empty())
        return key;
    if (name->empty())
        return fail<std::string>(where.text()
            + ": field 'name' is missing or empty; it is required when 'key' is absent or empty.");
    return name;
}

}  // namespace zarn::schema
