#pragma once
// Receives the events of nlohmann's event (SAX) parser and builds an ordered JSON
// value in time linear in the input: every object keeps a hash index of its keys
// once it has more than a few, and the nesting depth is counted as containers open,
// so that values too deep to copy or write safely are refused while reading.
// Of a key given twice, the first place and the last value are kept.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zarn {

class JsonTreeBuilder {
public:
    using Json = nlohmann::ordered_json;

    explicit JsonTreeBuilder(std::size_t max_depth) : _max_depth(max_depth) { }
    // Releases what an unfinished parse left without allocating (see JsonAppend.h).
    ~JsonTreeBuilder();
    JsonTreeBuilder(const JsonTreeBuilder&) = delete;
    JsonTreeBuilder& operator=(const JsonTreeBuilder&) = delete;

    // The value built; valid once the parse has succeeded.
    Json& result() { return _root; }
    bool too_deep() const { return _too_deep; }
    // The library's message of the first syntax error, or empty.
    const std::string& error() const { return _error; }

    // The event interface the parser calls; returning false stops the parse.
    bool null();
    bool boolean(bool value);
    bool number_integer(Json::number_integer_t value);
    bool number_unsigned(Json::number_unsigned_t value);
    bool number_float(Json::number_float_t value, const std::string& text);
    bool string(std::string& value);
    bool binary(Json::binary_t& value);
    bool start_object(std::size_t size_hint);
    bool key(std::string& key);
    bool end_object();
    bool start_array(std::size_t size_hint);
    bool end_array();
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::json::exception& error);

private:
    // An open-addressing table of an object's member places, built once the object
    // has more than a handful of keys. It holds places only: the keys stay in the
    // object, where they do not move relative to their places as the object grows.
    struct KeyIndex {
        // The key's hash in the high half and place + 1 in the low half; 0 is free.
        std::vector<std::uint64_t> slots;
        std::size_t used = 0;
    };
    struct Open {
        Json* container;
        KeyIndex index;
    };

    // The member place of `key`, or the place it is entered under if it is new.
    static std::size_t find_or_enter(
        KeyIndex& index, const Json::object_t::Container& members, const std::string& key, bool& found);
    static void grow(KeyIndex& index, const Json::object_t::Container& members);

    Json* add(Json value);
    bool open(Json value);

    std::size_t _max_depth;
    Json _root;
    std::vector<Open> _open;
    Json* _member = nullptr;  // the member slot the next value of an object fills
    bool _too_deep = false;
    std::string _error;
};

}  // namespace zarn
