#pragma once
// The class library's string list (8-bit text, one value per line) and the
// quoting of a value read from a file in a message.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rtl/rtl_streams.h"

namespace rtl {

// Raised for an index outside the list.
class EListError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// How many characters of a value a message shows (QuotedValue), and of a
// path, which is longer and comes whole from the program as a rule.
inline constexpr size_t QuotedValueLength = 24;
inline constexpr size_t QuotedPathLength = 80;

// A value read from a file as a message quotes it: between two `quote`
// characters, its printable Windows-1252 characters as they are and every
// other byte as \xNN, cut after `most` characters with "..." (an escape is
// not split).
std::string QuotedValue(const std::string& value, char quote = '"', size_t most = QuotedValueLength);
// A file's path as a message quotes it.
inline std::string QuotedPath(const std::string& path)
{
    return QuotedValue(path, '"', QuotedPathLength);
}

class TStringList {
public:
    void Clear() { items_.clear(); }
    void Add(std::string line) { items_.push_back(std::move(line)); }
    int Count() const { return static_cast<int>(items_.size()); }
    // Index checked: throws EListError for an index outside 0 .. Count-1.
    const std::string& operator[](int index) const;
    std::string& operator[](int index);

    // The whole text: every line followed by CR LF.
    std::string Text() const;
    // Clears, then splits at CR LF, a lone CR and a lone LF; a last line
    // without a line end is kept; an empty text after the last line end adds
    // no line; a NUL byte ends the text.
    void SetText(const std::string& text);
    // Reads the rest of the stream (from its position) as the text.
    void LoadFromStream(TStream& stream);
    // Writes the text at the stream's position.
    void SaveToStream(TStream& stream) const;

    // The file this list was read from, for conversion errors that name it;
    // set by the loaders.
    std::string FileName;

    const std::vector<std::string>& Items() const { return items_; }

private:
    std::vector<std::string> items_;
};

} // namespace rtl
