// Record files (LEVELS\<set>\HISCORE\<n>.REC, unscrambled).
#include "fuzz_support.h"
#include "game/u_RecordFile.h"
#include "platform/rtl/rtl_convert.h"

// Feeds the input, split into lines, to the record reader; a conversion error counts as a normal
// refusal.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        ReadRecordFile(fuzz::Lines(data, size, "LEVELS\\FUZZ\\HISCORE\\1.REC"));
    } catch (const rtl::EConvertError&) {
    }
    return 0;
}
