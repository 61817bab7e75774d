#pragma once
// Program texts are 8-bit Windows-1252, as the data files hold them. Source
// literals are UTF-8; this is the one place that converts between the two.
#include <string>

namespace text1252 {

// UTF-8 to Windows-1252; characters without a code are replaced by '?'.
std::string FromUtf8(const std::string& utf8);
// Windows-1252 to UTF-8 (for the window caption, message boxes, the terminal).
std::string ToUtf8(const std::string& text);

} // namespace text1252
