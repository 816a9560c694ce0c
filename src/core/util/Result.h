#pragma once
// A value or an error message. Errors in this program are values returned to the
// caller that owns the message box; nothing in the core throws across its API.

#include <string>
#include <utility>
#include <variant>

namespace zarn {

struct Error {
    std::string message;
};

// Stands in for "no value" in Result<Unit>.
struct Unit { };

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : _v(std::in_place_index<0>, std::move(value)) { }
    Result(Error error) : _v(std::in_place_index<1>, std::move(error)) { }

    static Result failure(std::string message) { return Result(Error{std::move(message)}); }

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

private:
    std::variant<T, Error> _v;
};

using Status = Result<Unit>;

inline Status ok_status()
{
    return Status(Unit{});
}

}  // namespace zarn
