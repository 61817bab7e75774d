// Model files (MESHES\...\*.K4M, unscrambled): the 3DS chunk reader.
#include "framework/u_qv3dsloader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rtl::TMemoryStream stream;
    fuzz::Fill(stream, data, size);
    T3DModel model;
    T3DSLoader loader;
    loader.LoadModel(model, "MESHES\\FUZZ.K4M", &stream);
    return 0;
}
