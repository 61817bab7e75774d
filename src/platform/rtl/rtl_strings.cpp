/*
 * Keeps a list of 8-bit text lines and turns raw bytes into something a message can show. Loading
 * reads a stream into one string and splits it into lines; saving joins the lines with CR LF and
 * writes them in one go. Both element accessors run the same range check before they touch the
 * vector.
 */
#include "platform/rtl/rtl_strings.h"

namespace rtl {

namespace {

// Not printable: the control characters and the five codes above 0x7F that
// Windows-1252 leaves without a character.
bool IsPrintable(unsigned char c)
{
    if (c < 0x20 || c == 0x7F)
        return false;
    return c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D;
}

} // namespace

std::string QuotedValue(const std::string& value, char quote, size_t most)
{
    constexpr char Hex[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : value) {
        // Bytes above 0x7F are negative where char is signed, which would break both the range
        // tests and the indexing of Hex.
        const auto code = static_cast<unsigned char>(c);
        const std::string piece =
            IsPrintable(code) ? std::string(1, c) : std::string{'\\', 'x', Hex[code >> 4], Hex[code & 0xF]};
        // The limit counts the text so far without quotes and dots: with 22 characters shown and
        // most = 24, a four-character escape would make 26, so the text ends there with "...".
        if (shown.size() + piece.size() > most) {
            shown += "...";
            break;
        }
        shown += piece;
    }
    return quote + shown + quote;
}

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
        // CR and then LF are taken as one end, so "a\r\n\r\nb" gives "a", "" and "b", while LF CR
        // counts as two ends.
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
