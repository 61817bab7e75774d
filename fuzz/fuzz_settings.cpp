// The game's settings STACKVALE.CFG, the level-set file NLS.CFG and the
// silhouette table StSil.txt (unscrambled).
#include "fuzz_support.h"
#include "game/u_RecordFile.h"
#include "game/u_StoneSilhouettes.h"
#include "platform/rtl/rtl_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        ReadGameSettings(fuzz::Lines(data, size, "STACKVALE.CFG"));
    } catch (const rtl::EConvertError&) {
    }
    try {
        ReadLevelSetFile(fuzz::Lines(data, size, "NLS.CFG"));
    } catch (const rtl::EConvertError&) {
    }
    try {
        ReadStoneSilhouettes(fuzz::Lines(data, size, "StSil.txt"));
    } catch (const rtl::EConvertError&) {
    }
    return 0;
}
