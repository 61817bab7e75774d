/*
 * Converts text to numbers and back without consulting the locale. Two scanners, ParseWhole and
 * ParseFloat, judge the text and answer false when it does not fit; the StrTo functions turn that
 * into an EConvertError quoting the text. The At functions run the same conversions on one line of
 * a list through ConvertLine, which adds the place to the message. Round and Trunc go through one
 * clamp to the 32-bit range.
 */
#include "platform/rtl/rtl_convert.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/rtl/rtl_strings.h"

namespace rtl {

namespace {

// It never returns, which is why StrToBool can end with a call to it and no return value.
[[noreturn]] void Fail(const std::string& text, const char* kind)
{
    throw EConvertError(QuotedValue(text, '\'') + " is not a valid " + kind + " value");
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexDigit(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

size_t SkipBlanks(const std::string& text, size_t pos)
{
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    return pos;
}

// Leading blanks, an optional sign, then decimal digits or "$"/"0x" and hex
// digits. Decimal values must fit a signed number of `bits` bits; hex values
// may use all the bits (so "$FFFFFFFF" is -1 for 32 bits).
bool ParseWhole(const std::string& text, int bits, int64_t& result)
{
    size_t pos = SkipBlanks(text, 0);
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    bool hex = false;
    if (pos < text.size() && text[pos] == '$') {
        hex = true;
        ++pos;
    } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        hex = true;
        pos += 2;
    }
    // A lone sign or a bare "$" or "0x" ends here as a failure. Blanks after the digits fail too,
    // in the loop below, unlike in ParseFloat.
    if (pos >= text.size())
        return false;
    // For 32 bits the limit is 2147483647, or 2147483648 after a minus, and 4294967295 for hex.
    // Hex with 64 bits is a case of its own because shifting a 64-bit value by 64 is undefined.
    const uint64_t maxMagnitude =
        hex ? (bits == 64 ? ~0ull : (1ull << bits) - 1) : (1ull << (bits - 1)) - (negative ? 0 : 1);
    uint64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = hex ? HexDigit(text[pos]) : (IsDigit(text[pos]) ? text[pos] - '0' : -1);
        if (digit < 0)
            return false;
        const unsigned radix = hex ? 16 : 10;
        // Tested before the multiplication, so the magnitude can neither pass the limit nor wrap.
        // With the limit 2147483647 and 214748364 read so far, a digit 7 gives (2147483647 - 7) /
        // 10 = 214748364 and passes, while an 8 gives 214748363 and fails.
        if (magnitude > (maxMagnitude - static_cast<unsigned>(digit)) / radix)
            return false;
        magnitude = magnitude * radix + static_cast<unsigned>(digit);
    }
    // Negating as unsigned is defined for every magnitude, including 2147483648, which has no
    // positive int32_t. The 32-bit case keeps the low half and extends its sign, so "$FFFFFFFF"
    // becomes -1 and "-$FFFFFFFF" becomes 1.
    const uint64_t pattern = negative ? 0 - magnitude : magnitude;
    result = bits == 32 ? static_cast<int32_t>(static_cast<uint32_t>(pattern)) : static_cast<int64_t>(pattern);
    return true;
}

// Decimal numbers: optional sign, digits with an optional "." and fraction
// (at least one digit in all), optional exponent; blanks around allowed.
bool ParseFloat(const std::string& text, double& result)
{
    size_t pos = SkipBlanks(text, 0);
    size_t end = text.size();
    while (end > pos && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    // std::from_chars takes a leading minus but not a plus, so the plus is stepped over and the
    // minus is left in the range it gets.
    if (pos < end && text[pos] == '+')
        ++pos;
    // The shape is checked by hand first because from_chars would also take words such as "inf"
    // and "nan". "5." and ".5" pass, while "." has no digit and fails.
    size_t scan = pos;
    if (scan < end && text[scan] == '-')
        ++scan;
    size_t digits = 0;
    for (; scan < end && IsDigit(text[scan]); ++scan)
        ++digits;
    if (scan < end && text[scan] == '.')
        for (++scan; scan < end && IsDigit(text[scan]); ++scan)
            ++digits;
    if (digits == 0)
        return false;
    if (scan < end && (text[scan] == 'e' || text[scan] == 'E')) {
        ++scan;
        if (scan < end && (text[scan] == '+' || text[scan] == '-'))
            ++scan;
        if (scan >= end || !IsDigit(text[scan]))
            return false;
        while (scan < end && IsDigit(text[scan]))
            ++scan;
    }
    if (scan != end)
        return false;
    // The scan has settled the form, so what can still fail is the size: "1e999" is well formed
    // but does not fit a double.
    const auto [ptr, ec] = std::from_chars(text.data() + pos, text.data() + end, result);
    return ec == std::errc() && ptr == text.data() + end && std::isfinite(result);
}

// Folds a to z only. Both texts must end together, so neither "Tru" nor "Trues" equals "True".
bool EqualsIgnoringCase(const std::string& text, const char* word)
{
    size_t i = 0;
    for (; i < text.size() && word[i] != '\0'; ++i) {
        const char c = (text[i] >= 'a' && text[i] <= 'z') ? static_cast<char>(text[i] - 32) : text[i];
        const char w = (word[i] >= 'a' && word[i] <= 'z') ? static_cast<char>(word[i] - 32) : word[i];
        if (c != w)
            return false;
    }
    return i == text.size() && word[i] == '\0';
}

template <typename Convert>
auto ConvertLine(const TStringList& list, int index, const char* field, Convert convert)
{
    const std::string where = " (" + (list.FileName.empty() ? std::string("text") : list.FileName) + ", line "
                              + std::to_string(index + 1) + (field && *field ? std::string(", ") + field : "") + ")";
    if (index < 0 || index >= list.Count())
        throw EConvertError("Missing value" + where);
    try {
        return convert(list[index]);
    } catch (const EConvertError& error) {
        throw EConvertError(error.what() + where);
    }
}

// Both limits are exact as doubles, so after the clamp the cast is defined: 3e9 gives 2147483647.
// NaN has no nearest limit and is answered with 0 first.
int32_t Clamped(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double Low = std::numeric_limits<int32_t>::min();
    constexpr double High = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::fmax(Low, std::fmin(High, value)));
}

} // namespace

std::string UpperCase(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

int32_t StrToInt(const std::string& text)
{
    int64_t value = 0;
    if (!ParseWhole(text, 32, value))
        Fail(text, "integer");
    return static_cast<int32_t>(value);
}

int64_t StrToInt64(const std::string& text)
{
    int64_t value = 0;
    if (!ParseWhole(text, 64, value))
        Fail(text, "integer");
    return value;
}

double StrToFloat(const std::string& text)
{
    double value = 0;
    if (!ParseFloat(text, value))
        Fail(text, "floating point");
    return value;
}

// The order matters little for plain numbers, but each step adds forms: the first takes "0.0" and
// "-1", the second "$" and "0x" hex, which ParseFloat refuses. The words come last and must stand
// without blanks around them.
bool StrToBool(const std::string& text)
{
    double value = 0;
    if (ParseFloat(text, value))
        return value != 0;
    int64_t whole = 0;
    if (ParseWhole(text, 64, whole))
        return whole != 0;
    if (EqualsIgnoringCase(text, "True"))
        return true;
    if (EqualsIgnoringCase(text, "False"))
        return false;
    Fail(text, "boolean");
}

int32_t IntAt(const TStringList& list, int index, const char* field)
{
    return ConvertLine(list, index, field, StrToInt);
}

int64_t IntAtInRange(const TStringList& list, int index, const char* field, int64_t min, int64_t max)
{
    // The range check throws inside the converter, so ConvertLine catches it and adds the file,
    // line and field just as for text that is no number.
    return ConvertLine(list, index, field, [min, max](const std::string& text) {
        const int64_t value = StrToInt64(text);
        if (value < min || value > max)
            throw EConvertError(QuotedValue(text, '\'') + " is outside " + std::to_string(min) + " to "
                                + std::to_string(max));
        return value;
    });
}

double FloatAt(const TStringList& list, int index, const char* field)
{
    return ConvertLine(list, index, field, StrToFloat);
}

bool BoolAt(const TStringList& list, int index, const char* field)
{
    return ConvertLine(list, index, field, StrToBool);
}

std::string IntToStr(int64_t value)
{
    return std::to_string(value);
}

std::string FloatToStr(double value)
{
    char buffer[64];
    // Narrowing to float first is what keeps the text short: a double of 0.30000000000000004 is
    // written as "0.3".
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string BoolToStr(bool value)
{
    return value ? "-1" : "0";
}

int32_t Round(double value)
{
    // nearbyint follows the current rounding mode; under the default one 2.5 gives 2 and 3.5 gives
    // 4.
    return Clamped(std::nearbyint(value));
}

int32_t Trunc(double value)
{
    return Clamped(std::trunc(value));
}

} // namespace rtl
