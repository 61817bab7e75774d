#pragma once
// What the fuzz targets share: the input as the string list and the memory
// stream the program's readers take. Each target feeds the bytes of one
// kind of file (unscrambled) to the reader the program uses for it and
// catches only the errors that reader reports by design.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/rtl/rtl_streams.h"
#include "platform/rtl/rtl_strings.h"

namespace fuzz {

inline std::string Text(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline rtl::TStringList Lines(const uint8_t* data, size_t size, const char* fileName)
{
    rtl::TStringList lines;
    lines.SetText(Text(data, size));
    lines.FileName = fileName;
    return lines;
}

inline void Fill(rtl::TMemoryStream& stream, const uint8_t* data, size_t size)
{
    stream.Write(data, size);
    stream.SetPosition(0);
}

} // namespace fuzz
