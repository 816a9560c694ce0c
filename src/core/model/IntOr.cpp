#include "model/IntOr.h"

#include "model/Observable.h"

#include <QChar>

#include <limits>

namespace zarn {

namespace {

// Decodes one UTF-8 sequence at text[i]; malformed bytes come back as U+FFFD.
char32_t decode(std::string_view text, std::size_t& i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + extra >= text.size()) {  // cut short
        i = text.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            i += k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += extra + 1;
    return cp;
}

bool is_space(char32_t c)
{
    if (c < 0x80)
        return c == ' ' || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F);
    return QChar::isSpace(c);
}

// The digit's value, or -1.
int digit_value(char32_t c)
{
    if (c < 0x80)
        return (c >= '0' && c <= '9') ? static_cast<int>(c - '0') : -1;
    if (QChar::category(c) != QChar::Number_DecimalDigit)
        return -1;
    return QChar::digitValue(c);
}

} // namespace

std::optional<std::int64_t> parse_whole_number(std::string_view text)
{
    // Trim white space at both ends (Unicode white space included).
    std::size_t begin = 0;
    std::size_t end = text.size();
    {
        std::size_t i = 0;
        while (i < text.size()) {
            std::size_t next = i;
            if (!is_space(decode(text, next)))
                break;
            i = next;
        }
        begin = i;
        // Trailing: scan forward, remembering the end of the last non-space.
        std::size_t last = begin;
        i = begin;
        while (i < text.size()) {
            std::size_t next = i;
            const char32_t c = decode(text, next);
            if (!is_space(c))
                last = next;
            i = next;
        }
        end = last;
    }
    std::size_t i = begin;
    if (i >= end)
        return std::nullopt;

    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    std::uint64_t magnitude = 0;
    constexpr std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
    bool any_digit = false;
    bool after_underscore = false;
    bool too_large = false;
    while (i < end) {
        if (text[i] == '_') {
            if (!any_digit || after_underscore)
                return std::nullopt;
            after_underscore = true;
            ++i;
            continue;
        }
        const int d = digit_value(decode(text, i));
        if (d < 0)
            return std::nullopt;
        if (magnitude > (limit - static_cast<std::uint64_t>(d)) / 10)
            too_large = true;
        else
            magnitude = magnitude * 10 + static_cast<std::uint64_t>(d);
        any_digit = true;
        after_underscore = false;
    }
    if (!any_digit || after_underscore || too_large)
        return std::nullopt;
    if (negative)
        return magnitude == limit ? std::numeric_limits<std::int64_t>::min()
                                  : -static_cast<std::int64_t>(magnitude);
    if (magnitude == limit)
        return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

std::int64_t int_or(std::string_view text, std::int64_t fallback)
{
    return parse_whole_number(text).value_or(fallback);
}

std::int64_t int_or(const ObservableText& cell, std::int64_t fallback)
{
    return int_or(std::string_view(cell.get()), fallback);
}

std::int64_t int_or(const ObservableInt& cell, std::int64_t fallback)
{
    return cell.get().value_or(fallback);
}

std::int64_t int_or(const ObservableBool& cell, std::int64_t)
{
    return cell.get() ? 1 : 0;
}

std::int64_t int_or(const ObservableText* cell, std::int64_t fallback)
{
    return cell ? int_or(*cell, fallback) : fallback;
}

std::int64_t int_or(const ObservableInt* cell, std::int64_t fallback)
{
    return cell ? int_or(*cell, fallback) : fallback;
}

std::int64_t int_or(const ObservableBool* cell, std::int64_t fallback)
{
    return cell ? int_or(*cell, fallback) : fallback;
}

} // namespace zarn
