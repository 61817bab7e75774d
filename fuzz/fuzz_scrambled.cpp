// Scrambled text files as stored: unscrambled with the key of their name and
// read as a string list (the path every settings and catalogue file takes).
#include "framework/u_Encrypt.h"
#include "fuzz_support.h"
#include "ui/u_Variables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TEncrypt encrypt;
    const int32_t key = encrypt.KeyFromName("FIRSTINT.CFG", static_cast<int32_t>(DataFileKey), false);
    rtl::TMemoryStream stream;
    fuzz::Fill(stream, data, size);
    encrypt.Scramble(stream, 1, key);
    stream.SetPosition(0);
    rtl::TStringList list;
    list.LoadFromStream(stream);
    return 0;
}
