// The conversions of text to numbers and truth values the file readers use.
#include "fuzz_support.h"
#include "platform/rtl/rtl_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = fuzz::Text(data, size);
    try {
        rtl::StrToInt(text);
    } catch (const rtl::EConvertError&) {
    }
    try {
        rtl::StrToFloat(text);
    } catch (const rtl::EConvertError&) {
    }
    try {
        rtl::StrToBool(text);
    } catch (const rtl::EConvertError&) {
    }
    return 0;
}
