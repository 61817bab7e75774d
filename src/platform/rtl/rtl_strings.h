#pragma once
// The class library's string list: 8-bit text, one value per line.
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
