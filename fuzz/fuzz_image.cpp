// Textures and pictures (*.K4G, *.K4P, unscrambled): PNG, JPEG, BMP and TGA.
#include <string>

#include "fuzz_support.h"
#include "platform/image/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    image_decode::TImage image;
    std::string error;
    image_decode::Decode(data, size, image, error);
    return 0;
}
