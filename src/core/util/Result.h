#pragma once
// A value or an error message. Errors in this program are values returned to the
// caller that owns the message box; nothing in the core throws across its API. The
// error's kind tells that caller which box fits where the message alone does not.

#include <string>
#include <utility>
#include <variant>

namespace zarn {

enum class ErrorKind {
    General,  // any failure the caller reports in the message's own words
    Unreadable,  // the file is missing or cannot be read
    InvalidToml,  // the TOML reader's description with line and column
    Formula,  // a formula message of the formula language, unchanged
    Schema,  // read, but not of the required form: a section, field or member missing
    // or holding the wrong kind of value
    MissingFolder,  // the file to write lies in a folder that does not exist
};

struct Error {
    std::string message;
    ErrorKind kind = ErrorKind::General;

    // Start-up and the language switch report both as a faulty formula in the rules.
    bool is_formula_or_toml() const { return kind == ErrorKind::Formula || kind == ErrorKind::InvalidToml; }
};

// Stands in for "no value" in Result<Unit>.
struct Unit { };

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : _v(std::in_place_index<0>, std::move(value)) { }
    Result(Error error) : _v(std::in_place_index<1>, std::move(error)) { }

    static Result failure(std::string message) { return Result(Error{std::move(message)}); }
    static Result failure(ErrorKind kind, std::string message)
    {
        return Result(Error{std::move(message), kind});
    }

    bool ok() const { return _v.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return std::get<0>(_v); }
    T& value() & { return std::get<0>(_v); }
    T&& value() && { return std::get<0>(std::move(_v)); }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }

    const std::string& error() const { return std::get<1>(_v).message; }
    const Error& error_value() const { return std::get<1>(_v); }
    ErrorKind error_kind() const { return std::get<1>(_v).kind; }

private:
    std::variant<T, Error> _v;
};

using Status = Result<Unit>;

inline Status ok_status()
{
    return Status(Unit{});
}

}  // namespace zarn
