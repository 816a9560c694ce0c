#include "util/FloatText.h"

#include <charconv>
#include <cstdlib>
#include <locale.h>
#include <string_view>

namespace zarn {

std::string shortest_float_text(double value)
{
    // Scientific to_chars gives the shortest round-tripping digits and the decimal
    // exponent; the layout is then chosen from the exponent.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));

    std::string out;
    std::size_t pos = 0;
    if (sci[0] == '-') {
        out += '-';
        pos = 1;
    }
    const std::size_t e_pos = sci.find('e');
    std::string digits;
    for (std::size_t i = pos; i < e_pos; ++i)
        if (sci[i] != '.')
            digits += sci[i];
    const int exponent = std::atoi(std::string(sci.substr(e_pos + 1)).c_str());

    if (exponent < -4 || exponent >= 16) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        out += 'e';
        out += exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10)
            out += '0';
        out += std::to_string(magnitude);
        return out;
    }

    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    const std::size_t int_len = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= int_len) {
        out += digits;
        out.append(int_len - digits.size(), '0');
        out += ".0";
    } else {
        out.append(digits, 0, int_len);
        out += '.';
        out.append(digits, int_len);
    }
    return out;
}

double float_from_text(const std::string& text)
{
    // One "C" locale object for the life of the process, used for this reading only.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (!c_locale)
        return std::strtod(text.c_str(), nullptr);  // no memory for a locale object at start
    return strtod_l(text.c_str(), nullptr, c_locale);
}

}  // namespace zarn
