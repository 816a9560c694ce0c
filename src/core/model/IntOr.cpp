/*
 * Reads typed text as a whole number. A quick scan handles a short run of ASCII digits; otherwise
 * scan_whole_number decodes UTF-8, trims Unicode white space and collects digits of any script as
 * ASCII. small_value then fits them into 64 bits, and wide_number_or carries wider values into a
 * big integer bounded by MAX_INTEGER_BITS. Text that does not scan gives the caller's fallback;
 * beyond 64 bits int_or also falls back, while number_or reports an error.
 */
#include "model/IntOr.h"

#include "model/Observable.h"
#include "formula/NumberDetail.h"

#include <QChar>

#include <algorithm>
#include <limits>
#include <string>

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
    // When the continuation bytes would run past the end, the rest of the text is consumed so the
    // caller's loop ends; a lone 0xE2 as the last byte gives U+FFFD and sets i to the text size.
    if (i + extra >= text.size()) {  // cut short
        i = text.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + k);
        // A byte that is no continuation ends the sequence before it, so the next call decodes it
        // again as a lead byte.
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
    // Only the decimal-digit category counts, so full-width and Arabic-Indic digits read while
    // other numeric characters give -1.
    if (QChar::category(c) != QChar::Number_DecimalDigit)
        return -1;
    return QChar::digitValue(c);
}

}  // namespace

// The usual case, a short run of ASCII digits with an optional minus, without the
// Unicode machinery; nullopt means "take the general path".
static std::optional<std::int64_t> plain_ascii_number(std::string_view text)
{
    // Beyond 18 characters the general path is taken, so value stays below 10^18 and cannot
    // overflow; a lone minus, a plus sign, white space or underscores also fall through.
    if (text.empty() || text.size() > 18)
        return std::nullopt;
    std::size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return text[0] == '-' ? -value : value;
}

namespace {

// The general reading: white space trimmed, an optional sign, digits of any script
// with single underscores between them. Gives the ASCII digits (leading zeros kept).
bool scan_whole_number(std::string_view text, std::string& digits, bool& negative)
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
        return false;

    negative = false;
    // The sign must come right after the leading white space; a space between sign and digits
    // fails the digit test.
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    digits.clear();
    bool after_underscore = false;
    while (i < end) {
        if (text[i] == '_') {
            // An underscore is refused before any digit, twice in a row, or (by the return) last,
            // so "_1", "1__0" and "1_" fail.
            if (digits.empty() || after_underscore)
                return false;
            after_underscore = true;
            ++i;
            continue;
        }
        const int d = digit_value(decode(text, i));
        if (d < 0)
            return false;
        digits += static_cast<char>('0' + d);
        after_underscore = false;
    }
    return !digits.empty() && !after_underscore;
}

// The value of `digits` when it fits in 64 bits with its sign.
std::optional<std::int64_t> small_value(const std::string& digits, bool negative)
{
    std::uint64_t magnitude = 0;
    constexpr std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
    for (const char c : digits) {
        const auto d = static_cast<std::uint64_t>(c - '0');
        // Checks that magnitude * 10 + d stays within 2^63 before computing it, so the unsigned
        // value never wraps; 2^63 itself reads only with a minus, as the 64-bit minimum.
        if (magnitude > (limit - d) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + d;
    }
    if (negative)
        return magnitude == limit ? std::numeric_limits<std::int64_t>::min()
                                  : -static_cast<std::int64_t>(magnitude);
    if (magnitude == limit)
        return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

// Whole numbers of more digits than this are beyond MAX_INTEGER_BITS whatever the
// digits (10^1234 needs more than 4096 bits); refused before any big arithmetic.
constexpr std::size_t MAX_INTEGER_DIGITS = (MAX_INTEGER_BITS * 30103) / 100000 + 2;

NumberResult wide_number_or(std::string_view text, std::int64_t fallback)
{
    std::string digits;
    bool negative = false;
    if (!scan_whole_number(text, digits, negative))
        return Number::integer(fallback);
    if (auto small = small_value(digits, negative))
        return Number::integer(*small);
    // Leading zeros are dropped before the length test so a long zero-padded number is not
    // refused; an all-zero string never gets here because small_value accepts zero.
    const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size());
    if (digits.size() - first > MAX_INTEGER_DIGITS)
        return NumberResult::failure("integer too large");
    BigInt value(digits.substr(first));
    if (negative)
        value = -value;
    // The digit bound has a margin, so the exact bit length decides; the value is never zero here.
    if (boost::multiprecision::msb(boost::multiprecision::abs(value)) + 1 > MAX_INTEGER_BITS)
        return NumberResult::failure("integer too large");
    return from_bigint(value);
}

}  // namespace

std::optional<std::int64_t> parse_whole_number(std::string_view text)
{
    if (auto fast = plain_ascii_number(text))
        return fast;
    std::string digits;
    bool negative = false;
    if (!scan_whole_number(text, digits, negative))
        return std::nullopt;
    return small_value(digits, negative);
}

NumberResult number_or(std::string_view text, std::int64_t fallback)
{
    if (auto fast = plain_ascii_number(text))
        return Number::integer(*fast);
    return wide_number_or(text, fallback);
}

NumberResult number_or(const ObservableText& cell, std::int64_t fallback)
{
    // The cell's own reading is tried first; when it gives nothing, the text is read the wide way,
    // giving values beyond 64 bits or an error.
    if (auto small = cell.whole_number())
        return Number::integer(*small);
    return wide_number_or(cell.get(), fallback);
}

std::int64_t int_or(std::string_view text, std::int64_t fallback)
{
    return parse_whole_number(text).value_or(fallback);
}

std::int64_t int_or(const ObservableText& cell, std::int64_t fallback)
{
    return cell.whole_number().value_or(fallback);
}

std::int64_t int_or(const ObservableInt& cell, std::int64_t fallback)
{
    return cell.get().value_or(fallback);
}

// A flag reads as 1 or 0; the fallback is unused.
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

}  // namespace zarn
