#include "platform/rtl/rtl_strings.h"

namespace rtl {

static void CheckIndex(int index, int count)
{
    if (index < 0 || index >= count)
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

const std::string& TStringList::operator[](int index) const
{
    CheckIndex(index, Count());
    return items_[static_cast<size_t>(index)];
}

std::string& TStringList::operator[](int index)
{
    CheckIndex(index, Count());
    return items_[static_cast<size_t>(index)];
}

std::string TStringList::Text() const
{
    std::string text;
    for (const std::string& line : items_) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void TStringList::SetText(const std::string& text)
{
    items_.clear();
    const size_t n = text.size();
    size_t p = 0;
    while (p < n && text[p] != '\0') {
        const size_t start = p;
        while (p < n && text[p] != '\0' && text[p] != '\r' && text[p] != '\n')
            ++p;
        items_.push_back(text.substr(start, p - start));
        if (p < n && text[p] == '\r')
            ++p;
        if (p < n && text[p] == '\n')
            ++p;
    }
}

void TStringList::LoadFromStream(TStream& stream)
{
    const int64_t rest = stream.Size() - stream.Position();
    std::string text(rest > 0 ? static_cast<size_t>(rest) : 0, '\0');
    text.resize(stream.Read(text.data(), text.size()));
    SetText(text);
}

void TStringList::SaveToStream(TStream& stream) const
{
    const std::string text = Text();
    stream.Write(text.data(), text.size());
}

} // namespace rtl
