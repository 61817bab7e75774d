// Font metrics files (FONTS\<name>.OFS, unscrambled).
#include "fuzz_support.h"
#include "platform/rtl/rtl_convert.h"
#include "ui/u_FontSet.h"

// Splits the input into lines and parses them as font metrics; a failed conversion simply ends the
// run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        ReadFontSetFile(fuzz::Lines(data, size, "FONTS\\FUZZ.OFS"));
    } catch (const rtl::EConvertError&) {
    }
    return 0;
}
