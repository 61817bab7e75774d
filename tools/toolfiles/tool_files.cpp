/*
 * Reads and writes whole files byte for byte, and gives the data tools their trimming and their
 * error format. Failures are thrown with the path or source first in the message.
 */
#include "tool_files.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace toolfiles {

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error(path + ": cannot be read");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    const std::string temporary = path + ".tmp";
    bool written = false;
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing here makes a failed write, such as on a full disk, visible in the result; the
        // destructor would swallow it. The scope then closes the file before it is renamed.
        written = static_cast<bool>(file.flush());
    }
    // After a failed write the rename is skipped, so the old file stays untouched.
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw std::runtime_error(path + ": cannot be written");
    }
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

void Fail(const std::string& source, int line, const std::string& message)
{
    throw std::runtime_error(source + ":" + std::to_string(line) + ": " + message);
}

} // namespace toolfiles
