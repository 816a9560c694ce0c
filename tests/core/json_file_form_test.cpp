/*
 * Tests JSON reading and file writing. parse_json turns bytes into an order-keeping JSON value or
 * an error message. to_file_form writes a value in a fixed, two-space-indented layout, and
 * shortest_float_text gives the text form of a double. The fixture test reads, writes, reads and
 * writes again, demanding the same bytes both times. So the written form must read back to a value
 * that writes out identically.
 */
#include "util/FloatText.h"
#include "util/JsonReader.h"
#include "util/JsonWriter.h"

#include "TestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

using zarn::parse_json;
using zarn::to_file_form;
using Json = nlohmann::ordered_json;

namespace {

TEST(JsonFileForm, TrickyFixtureIsWrittenByteForByte)
{
    const auto input = parse_json(zarn::test::read_file(zarn::test::fixture("json/tricky_input.json")));
    ASSERT_TRUE(input) << input.error();
    const std::string expected = zarn::test::read_file(zarn::test::fixture("json/tricky_expected.json"));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(to_file_form(*input), expected);

    // Reading the written form back gives the same value and the same bytes again.
    const auto again = parse_json(expected);
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(to_file_form(*again), expected);
}

TEST(JsonFileForm, ScalarsAndEmptyContainersAtTopLevel)
{
    const struct {
        Json value;
        const char* text;
    } cases[] = {
        {Json::object(), "{}"},
        {Json::array(), "[]"},
        {Json(nullptr), "null"},
        {Json(true), "true"},
        {Json(-7), "-7"},
        {Json(18446744073709551615ull), "18446744073709551615"},
        {Json(2.0), "2.0"},
        {Json("\xc3\xa9"), "\"\\u00e9\""},
        {Json(std::nan("")), "null"},
        {Json(INFINITY), "null"},
        {Json("bad \xff byte"), "\"bad \\ufffd byte\""},
        {Json::object({{"k", Json::array({Json::object()})}}), "{\n  \"k\": [\n    {}\n  ]\n}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(to_file_form(c.value), c.text) << c.value.dump();
}

// Doubles are written as plain decimals while the exponent stays within a range, and in exponent
// form outside it. 1e15 is written out in full, but 1e16 switches. 0.0001 stays plain, but 1.5e-05
// switches, with at least two exponent digits. A double that holds a whole number still gets ".0".
TEST(FloatText, LayoutFollowsTheExponent)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {2.0, "2.0"},
        {0.1, "0.1"},
        {-0.0, "-0.0"},
        {0.0, "0.0"},
        {1e15, "1000000000000000.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e16, "1e+16"},
        {1.5e-05, "1.5e-05"},
        {0.0001, "0.0001"},
        {0.00012, "0.00012"},
        {915.37106, "915.37106"},
        {1e100, "1e+100"},
        {-2.5e-7, "-2.5e-07"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {123.0, "123.0"},
        {0.30000000000000004, "0.30000000000000004"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zarn::shortest_float_text(c.value), c.text);
}

TEST(FloatText, ReadsBackToTheSameDoubleForRandomBitPatterns)
{
    // The fixed seed makes the 200000 bit patterns the same on every run. NaNs and infinities are
    // skipped because they have no number text.
    std::mt19937_64 gen(12345);
    for (int i = 0; i < 200000; ++i) {
        std::uint64_t bits = gen();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isfinite(d))
            continue;
        const std::string text = zarn::shortest_float_text(d);
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), d) << text;
        // Every text has a point or an exponent, so it reads back as a fraction rather than a
        // whole number.
        ASSERT_NE(text.find_first_of(".e"), std::string::npos) << text;
    }
}

// Errors must use the reader's own wording, with none of the JSON library's exception text. 100000
// '[' characters pass the depth cap, while the same number of '{' characters fails earlier with a
// parse error.
TEST(JsonReader, FailuresComeBackAsMessages)
{
    const struct {
        std::string bytes;
        const char* fragment;
    } cases[] = {
        {"{\"a\": 1", "parse error at line 1, column 8"},
        {"", "parse error"},
        {"[1e400]", "number out of range"},
        {"\"\xff\"", "ill-formed UTF-8"},
        {"{\"a\": \"\xed\xa0\x80\"}", "ill-formed UTF-8"},
        {"[\"\\ud800\"]", "surrogate"},
        {"{\"a\": 1,}", "syntax error"},
        {"NaN", "syntax error"},
        {std::string(100000, '['), "nesting deeper than 512 levels"},
        {std::string(100000, '{'), "parse error"},
    };
    for (const auto& c : cases) {
        const auto result = parse_json(c.bytes);
        ASSERT_FALSE(result) << c.bytes.substr(0, 40);
        EXPECT_NE(result.error().find(c.fragment), std::string::npos) << result.error();
        EXPECT_EQ(result.error().find("[json.exception"), std::string::npos) << result.error();
    }
}

TEST(JsonReader, AcceptsNestingUpToTheCapAndKeepsKeyOrder)
{
    // Exactly cap levels of nesting are accepted, and one more is rejected.
    const std::size_t cap = zarn::JSON_MAX_DEPTH;
    const auto deepest = parse_json(std::string(cap, '[') + std::string(cap, ']'));
    EXPECT_TRUE(deepest) << deepest.error();
    EXPECT_FALSE(parse_json(std::string(cap + 1, '[') + std::string(cap + 1, ']')));

    // A leading byte-order mark is skipped. The repeated "z" keeps its first place and takes the
    // last value, 3.
    const auto ordered = parse_json("\xef\xbb\xbf{\"z\": 1, \"a\": 2, \"z\": 3}");
    ASSERT_TRUE(ordered) << ordered.error();
    EXPECT_EQ(to_file_form(*ordered), "{\n  \"z\": 3,\n  \"a\": 2\n}");
}

TEST(JsonReader, ReadsLongArraysOfObjectsAndObjectsOfManyKeysWhole)
{
    // Both shapes once took time quadratic in their length to read.
    constexpr int n = 200000;
    std::string text = "{\"list\": [";
    for (int i = 0; i < n; ++i)
        text += (i ? ",{\"n\":" : "{\"n\":") + std::to_string(i) + "}";
    text += "], \"map\": {";
    for (int i = 0; i < n; ++i)
        text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ",";
    // The two repeated keys come after all n distinct ones, so the map still has n entries.
    text += "\"k5\": \"again\", \"k17\": \"late\"}}";

    const auto parsed = parse_json(text);
    ASSERT_TRUE(parsed) << parsed.error();
    const auto& list = (*parsed)["list"];
    ASSERT_EQ(list.size(), std::size_t{n});
    EXPECT_EQ(list[n - 1]["n"], n - 1);
    const auto& map = (*parsed)["map"];
    ASSERT_EQ(map.size(), std::size_t{n});
    // A key given twice keeps its first place and takes the last value.
    auto it = map.begin();
    EXPECT_EQ(it.key(), "k0");
    std::advance(it, 5);
    EXPECT_EQ(it.key(), "k5");
    EXPECT_EQ(*it, "again");
    std::advance(it, 12);
    EXPECT_EQ(it.key(), "k17");
    EXPECT_EQ(*it, "late");
    EXPECT_EQ((--map.end()).key(), "k" + std::to_string(n - 1));
}

}  // namespace
