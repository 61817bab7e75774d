/*
 * Checks the conversions between text and whole numbers, decimal numbers and truth values, and the
 * rounding of doubles to 32-bit integers. The parsers are driven by tables of accepted texts with
 * their values and lists of texts that must throw EConvertError. A further test reads lines of a
 * TStringList through the same kind of conversion and compares the full error text, which adds
 * file, line and field.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <optional>

#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_strings.h"

namespace {

TEST(Convert, WholeNumbers)
{
    // Both $ and 0x mark hexadecimal, and a sign may stand before the $. Eight hex digits fill the
    // 32 bits as a pattern, so $FFFFFFFF is -1 and not an overflow.
    const std::pair<const char*, int32_t> valid[] = {
        {"0", 0},
        {"42", 42},
        {"-42", -42},
        {"+7", 7},
        {"  12", 12},
        {"007", 7},
        {"$1F", 31},
        {"$ff", 255},
        {"-$10", -16},
        {"0x10", 16},
        {"$FFFFFFFF", -1},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
    };
    for (const auto& [text, value] : valid)
        EXPECT_EQ(rtl::StrToInt(text), value) << text;

    // Spaces may lead but not trail, a prefix needs digits, and one past either limit is refused.
    // $100000000 needs 33 bits.
    for (const char* text : {"", " ", "-", "$", "12 ", "1.5", "1e3", "abc", "12a", "--1", "2147483648", "-2147483649",
                             "$100000000", "0x", "True"})
        EXPECT_THROW(rtl::StrToInt(text), rtl::EConvertError) << text;

    EXPECT_EQ(rtl::StrToInt64("-9223372036854775808"), INT64_MIN);
    // Forty bits fit easily into 64, so this stays positive.
    EXPECT_EQ(rtl::StrToInt64("$FFFFFFFFFF"), 0xFFFFFFFFFFll);
    EXPECT_THROW(rtl::StrToInt64("9223372036854775808"), rtl::EConvertError);
}

TEST(Convert, DecimalNumbersIgnoreTheLocale)
{
    // A locale with a decimal comma must not change anything.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // The old locale's name was copied into a string first, since this call may overwrite the
    // buffer that setlocale returned.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");

    // Unlike whole numbers, decimals may have spaces on both sides, and digits may be absent on
    // one side of the point.
    const std::pair<const char*, double> valid[] = {
        {"0", 0.0},  {"2.5", 2.5},    {"-14.9", -14.9},  {"+1.25", 1.25}, {".5", 0.5},
        {"5.", 5.0}, {"1e3", 1000.0}, {"1.5E-2", 0.015}, {" 3 ", 3.0},    {"-0.0", 0.0},
    };
    for (const auto& [text, value] : valid)
        EXPECT_DOUBLE_EQ(rtl::StrToFloat(text), value) << text;
    // The C function strtod would take inf, nan and 0x10, but they are refused here. 1e999 is too
    // large for a double.
    for (const char* text : {"", ".", "-", "2,5", "1e", "1e+", "abc", "1.2.3", "inf", "nan", "0x10", "1e999"})
        EXPECT_THROW(rtl::StrToFloat(text), rtl::EConvertError) << text;

    EXPECT_EQ(rtl::FloatToStr(2.5), "2.5");
    EXPECT_EQ(rtl::FloatToStr(-14.9), "-14.9");
    EXPECT_EQ(rtl::FloatToStr(0.1), "0.1");
    EXPECT_EQ(rtl::FloatToStr(3), "3");
    // A float must survive the trip through text: reading it back as a double and narrowing gives
    // the same value.
    for (const float value : {0.1f, 1.0f / 3.0f, -123.456f, 1e20f, 7e-12f}) {
        const std::string text = rtl::FloatToStr(value);
        EXPECT_EQ(static_cast<float>(rtl::StrToFloat(text)), value) << text;
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Convert, TruthValues)
{
    // A number is true unless it is zero, in decimal or hexadecimal form; the words match in any
    // case.
    const std::pair<const char*, bool> valid[] = {
        {"-1", true},  {"0", false},   {"1", true},    {"2", true},      {"0.0", false},
        {"$0", false}, {"True", true}, {"TRUE", true}, {"false", false}, {"FaLsE", false},
    };
    for (const auto& [text, value] : valid)
        EXPECT_EQ(rtl::StrToBool(text), value) << text;
    for (const char* text : {"", "yes", "T", "Truth", "no"})
        EXPECT_THROW(rtl::StrToBool(text), rtl::EConvertError) << text;
    // True is written as -1, which StrToBool reads back as true.
    EXPECT_EQ(rtl::BoolToStr(true), "-1");
    EXPECT_EQ(rtl::BoolToStr(false), "0");
}

TEST(Convert, LineConversionErrorsNameFileLineAndField)
{
    rtl::TStringList list;
    list.FileName = "LEVELS\\BASICS\\1.LVL";
    list.Add("12");
    list.Add("twelve");
    EXPECT_EQ(rtl::IntAt(list, 0, "StoneCount"), 12);
    EXPECT_TRUE(rtl::BoolAt(list, 0, "Flag"));
    EXPECT_DOUBLE_EQ(rtl::FloatAt(list, 0, "Height"), 12.0);

    // Returns the error text, or a plain phrase when nothing was thrown, so that a missing error
    // shows up in the comparison.
    const auto message = [&](int index) -> std::string {
        try {
            rtl::IntAt(list, index, "StoneCount");
        } catch (const rtl::EConvertError& error) {
            return error.what();
        }
        return "no error";
    };
    EXPECT_EQ(message(1), "'twelve' is not a valid integer value (LEVELS\\BASICS\\1.LVL, line 2, StoneCount)");
    EXPECT_EQ(message(5), "Missing value (LEVELS\\BASICS\\1.LVL, line 6, StoneCount)");

    // A line of binary bytes is quoted by a few printable characters.
    list.Add(std::string("\x00\x01", 2) + std::string(5000, '\xEE'));
    // The quote stops after 18 of the 5002 bytes: the two control bytes are written as escapes and
    // 16 bytes of 0xEE follow as they are.
    EXPECT_EQ(message(2), "'\\x00\\x01" + std::string(16, '\xEE')
                              + "...' is not a valid integer value (LEVELS\\BASICS\\1.LVL, line 3, StoneCount)");
    // 12 is a valid integer, so the range alone makes this throw; getting past the call is a
    // failure.
    try {
        rtl::IntAtInRange(list, 0, "Kinds", 1, 9);
        ADD_FAILURE() << "12 taken for 1 to 9";
    } catch (const rtl::EConvertError& error) {
        EXPECT_STREQ(error.what(), "'12' is outside 1 to 9 (LEVELS\\BASICS\\1.LVL, line 1, Kinds)");
    }
}

TEST(Convert, RoundGoesHalfToEven)
{
    // Ties go to the even neighbour: 1.5 and 2.5 both give 2. Values beyond 32 bits stop at the
    // nearest limit, so 1e12 gives INT32_MAX.
    const std::pair<double, int32_t> cases[] = {
        {0.5, 0},   {1.5, 2},    {2.5, 2},    {-0.5, 0},         {-1.5, -2},
        {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {1e12, INT32_MAX}, {-1e12, INT32_MIN},
    };
    for (const auto& [value, rounded] : cases)
        EXPECT_EQ(rtl::Round(value), rounded) << value;
    // Trunc cuts towards zero, so -2.9 gives -2 and not -3.
    EXPECT_EQ(rtl::Trunc(2.9), 2);
    EXPECT_EQ(rtl::Trunc(-2.9), -2);
}

} // namespace
