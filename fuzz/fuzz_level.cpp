// Level files (LEVELS\<set>\<n>.LVL, unscrambled), with and without the hint line.
#include "fuzz_support.h"
#include "game/u_LevelFile.h"
#include "platform/rtl/rtl_convert.h"

// Reads the same lines twice, with solved false and then true, and hands the first 64 singly to
// the decoration parser; each call has its own try, so one refusal does not skip the others.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const rtl::TStringList lines = fuzz::Lines(data, size, "LEVELS\\FUZZ\\1.LVL");
    for (const bool solved : {false, true}) {
        try {
            ReadLevelFile(lines, solved);
        } catch (const rtl::EConvertError&) {
        }
    }
    for (int i = 0; i < lines.Count() && i < 64; ++i) {
        try {
            ParseDecorationLine(lines[i]);
        } catch (const rtl::EConvertError&) {
        }
    }
    return 0;
}
