// The string-list loader: any bytes split into lines, written and read back.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rtl::TMemoryStream stream;
    fuzz::Fill(stream, data, size);
    rtl::TStringList list;
    list.LoadFromStream(stream);
    rtl::TStringList again;
    again.SetText(list.Text());
    return 0;
}
