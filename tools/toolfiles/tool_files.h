#pragma once
// Files of the data tools, named by plain paths of the build (the program's
// own files go through rtl_files.h and the data folder instead).
#include <string>

namespace toolfiles {

// The whole file; throws std::runtime_error "<path>: cannot be read".
std::string ReadWholeFile(const std::string& path);
// Writes the file whole: a temporary file beside it, then renamed, so a
// failed write leaves no half file. Throws std::runtime_error
// "<path>: cannot be written".
void WriteWholeFile(const std::string& path, const std::string& bytes);

// Without blanks, tabs and carriage returns at either end.
std::string Trim(const std::string& text);

// A fault in a readable source: throws std::runtime_error
// "<source>:<line>: <message>".
[[noreturn]] void Fail(const std::string& source, int line, const std::string& message);

} // namespace toolfiles
