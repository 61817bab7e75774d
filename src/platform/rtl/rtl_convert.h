#pragma once
// Text-to-number conversions of the class library, independent of the locale:
// decimal separator always ".", whole numbers with an optional sign or "$" hex,
// truth values as a number (0 false) or True/False in any case.
#include <cstdint>
#include <stdexcept>
#include <string>

namespace rtl {

class TStringList;

// Raised when a text does not convert; the message names the value and, when
// known, the file and line it came from.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

int32_t StrToInt(const std::string& text);
int64_t StrToInt64(const std::string& text);
double StrToFloat(const std::string& text);
bool StrToBool(const std::string& text);

// Line `index` (0-based) of a list read from a file, converted; on failure,
// and for a line the list does not have, the EConvertError names
// list.FileName, the line number (1-based) and `field`.
int32_t IntAt(const TStringList& list, int index, const char* field);
double FloatAt(const TStringList& list, int index, const char* field);
bool BoolAt(const TStringList& list, int index, const char* field);
// As IntAt, for a whole number from min to max; a value outside is an
// EConvertError as well.
int64_t IntAtInRange(const TStringList& list, int index, const char* field, int64_t min, int64_t max);

std::string IntToStr(int64_t value);
// The text with a to z turned into A to Z; every other character stays.
std::string UpperCase(std::string text);
// The shortest text that reads back to the same single-precision value, with
// "." as the separator (the class library's FloatToStr for Single).
std::string FloatToStr(double value);
// Truth values as the program writes them: "-1" and "0".
std::string BoolToStr(bool value);

// Rounds to the nearest whole number, a half going to the even neighbour.
int32_t Round(double value);
// Truncates toward zero.
int32_t Trunc(double value);

} // namespace rtl
