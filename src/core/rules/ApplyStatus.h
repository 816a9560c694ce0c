#pragma once
// The outcome of applying a rules file. The kind tells the caller which message box
// fits: a formula error or invalid TOML is what start-up reports as an invalid
// formula in the configuration; an unreadable file or a schema fault is reported
// in its own words.

#include <string>

namespace zarn {

enum class ConfigErrorKind {
    None,
    Unreadable,  // the file is missing or cannot be read
    InvalidToml,  // the TOML reader's description with line and column
    Formula,  // a formula message of the formula language, unchanged
    Schema,  // a required section or field missing, or a value of the wrong kind
};

class ApplyStatus {
public:
    ApplyStatus() = default;
    static ApplyStatus failure(ConfigErrorKind kind, std::string message)
    {
        ApplyStatus s;
        s._kind = kind;
        s._message = std::move(message);
        return s;
    }

    bool ok() const { return _kind == ConfigErrorKind::None; }
    explicit operator bool() const { return ok(); }
    ConfigErrorKind kind() const { return _kind; }
    const std::string& error() const { return _message; }
    bool is_formula_or_toml() const
    {
        return _kind == ConfigErrorKind::Formula || _kind == ConfigErrorKind::InvalidToml;
    }

private:
    ConfigErrorKind _kind = ConfigErrorKind::None;
    std::string _message;
};

}  // namespace zarn
