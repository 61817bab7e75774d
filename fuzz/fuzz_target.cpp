// Target files (LEVELS\<set>\TGR\<n>.RTG, unscrambled).
#include "fuzz_support.h"
#include "game/u_RecordFile.h"
#include "platform/rtl/rtl_convert.h"

// Passes the input as lines under a target file's name to its reader and swallows only conversion
// errors.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        ReadTargetFile(fuzz::Lines(data, size, "LEVELS\\FUZZ\\TGR\\1.RTG"));
    } catch (const rtl::EConvertError&) {
    }
    return 0;
}
