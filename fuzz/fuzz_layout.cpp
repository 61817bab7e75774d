// Layout strings of the menu lines: the first byte picks the tail length and
// the last line number, the rest is the string.
#include "fuzz_support.h"
#include "ui/u_MenuLines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t tail = data[0] % 12;
    const int lastLine = 1 + data[0] / 12 % 25;
    try {
        ParseLayout(fuzz::Text(data + 1, size - 1), tail, lastLine);
    } catch (const ELayoutError&) {
    }
    return 0;
}
