// Feeds arbitrary text to the formula language: lexer, parser, validator, compiler,
// and evaluation with a few fixed arguments. Besides crashes, leaks and hangs it
// checks that a compiled formula also passes validation alone and that every
// message is valid UTF-8 (the messages are shown and written as JSON).

#include "formula/Formula.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool valid_utf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

void check_message(const std::string& m)
{
    if (!m.starts_with("Formula 'F': ") || !valid_utf8(m))
        std::abort();
}

void evaluate_all(const zarn::FormulaPtr& f, zarn::FormulaKind kind)
{
    using zarn::Number;
    const Number values[] = {Number::integer(0), Number::integer(3), Number::integer(-7),
                             Number::integer(INT64_MAX), Number::truth(true), Number::fraction(2.5)};
    for (const auto& a : values) {
        zarn::NumberResult r = kind == zarn::FormulaKind::Stat ? f->evaluate_stat(a)
                                                               : f->evaluate_attr(Number::integer(4), a);
        if (r.ok())
            (void)r->text();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto& stat_params = zarn::formula_params(zarn::FormulaKind::Stat);
    const auto& attr_params = zarn::formula_params(zarn::FormulaKind::Attribute);

    const auto s = zarn::_sanitise_formula("F", text, stat_params);
    if (!s.ok())
        check_message(s.error());
    const auto stat = zarn::_compile_stat_formula("F", text);
    if (stat.ok()) {
        if (!s.ok())
            std::abort();
        evaluate_all(*stat, zarn::FormulaKind::Stat);
    } else {
        check_message(stat.error());
    }

    const auto a = zarn::_sanitise_formula("F", text, attr_params);
    const auto attr = zarn::_compile_attr_formula("F", text);
    if (attr.ok()) {
        if (!a.ok())
            std::abort();
        evaluate_all(*attr, zarn::FormulaKind::Attribute);
    } else {
        check_message(attr.error());
    }
    return 0;
}
