// text1252: turns a UTF-8 text source of the data set into the program's
// form: Windows-1252 bytes, every line end CR LF.
//   text1252 < source.utf8 > FILE.TXT
// A character that Windows-1252 cannot hold, or input that is not UTF-8,
// stops it with a message naming the line (exit 1). Any argument: usage, exit 2.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/rtl/text1252.h"

namespace {

// The line ends of a text, LF or CR LF, written as CR LF; a lone CR stays.
std::string WithCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

} // namespace

int main(int argc, char**)
{
    if (argc != 1) {
        std::fprintf(stderr, "usage: text1252 < utf8-text > windows-1252-text\n");
        return 2;
    }
    std::string source((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    if (source.rfind("\xEF\xBB\xBF", 0) == 0)
        source.erase(0, 3);
    int lineNumber = 1;
    size_t start = 0;
    while (start < source.size()) {
        size_t end = source.find('\n', start);
        end = end == std::string::npos ? source.size() : end + 1;
        const std::string line = source.substr(start, end - start);
        if (text1252::ToUtf8(text1252::FromUtf8(line)) != line) {
            std::fprintf(stderr, "line %d is not UTF-8 text that Windows-1252 can hold\n", lineNumber);
            return 1;
        }
        start = end;
        ++lineNumber;
    }
    const std::string text = WithCrLf(text1252::FromUtf8(source));
    std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
    return std::cout ? 0 : 1;
}
