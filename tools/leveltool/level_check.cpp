/*
 * Gathers findings about a level as ready-made sentences and changes nothing in the level itself.
 * CheckLevel runs the kind and message checks and collects errors, while LevelWarnings looks at
 * what the font cannot draw. CheckShapes and CheckNumbering need facts from outside the level: the
 * described stones and the numbers of the whole set. The helpers append to a vector owned by the
 * caller, so one run can report several findings, and an empty result means nothing was found.
 */
#include "level_check.h"

#include <algorithm>

namespace {

// Failure texts by reason name one line per reason 0..10.
constexpr size_t FailureReasons = 11;

// Works on single bytes, with the three umlauts given as one byte each, so the text must be in the
// one-byte code page and not UTF-8. Lower-case letters and ";" have no glyph.
bool FontHasGlyph(unsigned char c)
{
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
        return true;
    static const std::string signs = " !\"$%&()+,-./:<>?@_\xC4\xD6\xDC";
    return signs.find(static_cast<char>(c)) != std::string::npos;
}

void CheckGlyphs(const std::string& what, const std::string& text, std::vector<std::string>& out)
{
    for (unsigned char c : text)
        if (!FontHasGlyph(c)) {
            out.push_back(what + " \"" + text + "\": the font has no glyph for '" + std::string(1, static_cast<char>(c))
                          + "'");
            // One finding per text is enough; a title in lower case would otherwise give a line
            // for nearly every letter.
            return;
        }
}

// Up to three texts, each ended by ";", then the layout digit 0 or 1.
bool WellFormedMessageLine(const std::string& line)
{
    const auto separators = std::count(line.begin(), line.end(), ';');
    // The test for an empty line comes first because back() needs a character. "WELL DONE!;;;0"
    // passes with three separators.
    return !line.empty() && (line.back() == '0' || line.back() == '1') && separators >= 1 && separators <= 3;
}

void CheckMessageLine(const std::string& what, const std::string& line, std::vector<std::string>& out)
{
    if (!WellFormedMessageLine(line))
        out.push_back(what + " \"" + line + "\": needs up to three texts ended by \";\" and the layout digit 0 or 1");
}

const char* const BlockNames[3] = {"intro", "success", "failure"};

// Expects `languages` to be at least 1, since it divides by it; CheckLevel raises a zero before
// calling.
void CheckMessages(const TLevelFile& f, size_t languages, std::vector<std::string>& out)
{
    const char* const* names = BlockNames;
    for (int b = 0; b < 3; ++b) {
        const size_t count = f.Messages[b].size();
        // The first half catches an empty block, because 0 % languages is 0 and would pass as an
        // even split. With two languages, 22 lines pass and 23 do not.
        if (count < languages || count % languages != 0)
            out.push_back(std::string("the ") + names[b] + " block has " + std::to_string(count)
                          + " lines, which do not split into " + std::to_string(languages) + " languages");
        for (const std::string& line : f.Messages[b])
            CheckMessageLine(std::string(names[b]) + " line", line, out);
    }
    if (f.FailTextsByReason && f.Messages[2].size() < FailureReasons * languages)
        out.push_back("failure texts by reason need 11 lines per language");
}

void CheckKinds(const TLevelFile& f, std::vector<std::string>& out)
{
    // Kinds count from 1, so entry 0 of the per-kind arrays is not looked at.
    int highest = 0;
    for (int k = 1; k <= f.KindCount; ++k) {
        if (f.ShapeNumber[k] < 1 || f.ShapeNumber[k] > MaxKinds)
            out.push_back("kind " + std::to_string(k) + " has shape " + std::to_string(f.ShapeNumber[k])
                          + ", not one of 1..15");
        highest = std::max<int>(highest, f.ShapeNumber[k]);
        // Equal neighbours are reported too: shapes 2, 5, 5 give one finding, for the third kind.
        if (f.ShowSilhouette && k > 1 && f.ShapeNumber[k] <= f.ShapeNumber[k - 1])
            out.push_back("a silhouette level lists its kinds by ascending shape number");
    }
    // Rows are compared with the highest shape number, not with the number of kinds: a level with
    // the single shape 7 still needs 7 rows.
    if (f.SymmetryRows < highest)
        out.push_back("the symmetry table has " + std::to_string(f.SymmetryRows) + " rows but shape "
                      + std::to_string(highest) + " is used");
    if (f.TowerBuilder && std::count_if(f.Sequence.begin(), f.Sequence.end(), [](int8_t v) { return v < 0; }) != 1)
        out.push_back("a tower-builder sequence marks exactly one entry (negative) to repeat");
}

} // namespace

std::vector<std::string> CheckLevel(const TLevelFile& f, int number, size_t languages)
{
    std::vector<std::string> out;
    // A set without languages is treated as having one, which keeps the modulo in CheckMessages
    // away from zero.
    languages = std::max<size_t>(languages, 1);
    if (number < LowestLevelNumber || number > HighestLevelNumber)
        out.push_back("level number " + std::to_string(number) + " is outside -5..200");
    if (number < 0 && f.PreviewNumber == 0)
        out.push_back("a level below 0 names its preview picture (PreviewNumber)");
    if (f.StoneStyle.size() != 2)
        out.push_back("StoneStyle \"" + f.StoneStyle + "\" needs two characters");
    // There are TitleLanguages title slots, so further languages are not looked up.
    for (size_t l = 0; l < std::min<size_t>(languages, TitleLanguages); ++l)
        if (f.Titles[l].empty())
            out.push_back("the title of language " + std::to_string(l + 1) + " is empty");
    CheckKinds(f, out);
    CheckMessages(f, languages, out);
    return out;
}

std::vector<std::string> LevelWarnings(const TLevelFile& f, size_t languages)
{
    std::vector<std::string> out;
    languages = std::max<size_t>(languages, 1);
    if (f.DecorationLines > MaxDecorations)
        out.push_back("only three decoration lines are used");
    for (size_t l = 0; l < std::min<size_t>(languages, TitleLanguages); ++l)
        CheckGlyphs("title", f.Titles[l], out);
    for (int b = 0; b < 3; ++b)
        for (const std::string& line : f.Messages[b]) {
            // CheckLevel already reports such a line as an error, and without the layout digit at
            // its end the cut below would take off a letter.
            if (!WellFormedMessageLine(line))
                continue;
            std::string text = line.substr(0, line.size() - 1);
            // The separators are not drawn and have no glyph, so leaving them in would give a
            // warning for every line. "A STONE TOUCHED;THE GROUND.;;0" is checked as "A STONE
            // TOUCHEDTHE GROUND.".
            text.erase(std::remove(text.begin(), text.end(), ';'), text.end());
            CheckGlyphs(std::string(BlockNames[b]) + " line", text, out);
        }
    return out;
}

std::vector<std::string> CheckShapes(const TLevelFile& f, const std::vector<int>& described)
{
    std::vector<std::string> out;
    for (int k = 1; k <= f.KindCount; ++k)
        if (std::find(described.begin(), described.end(), f.ShapeNumber[k]) == described.end())
            out.push_back("kind " + std::to_string(k) + " has shape " + std::to_string(f.ShapeNumber[k])
                          + ", which no stone describes");
    return out;
}

// Takes the list by value so that sorting leaves the caller's order alone. After sorting,
// comparing neighbours finds both faults: 6, 1, 3, 1 becomes 1, 1, 3, 6 and reports 1 as given
// twice, then 2 to 2 and 4 to 5 as missing. An empty list or a single number gives no finding.
std::vector<std::string> CheckNumbering(std::vector<int> numbers)
{
    std::vector<std::string> out;
    std::sort(numbers.begin(), numbers.end());
    for (size_t i = 1; i < numbers.size(); ++i) {
        if (numbers[i] == numbers[i - 1])
            out.push_back("level " + std::to_string(numbers[i]) + " is given twice");
        else if (numbers[i] != numbers[i - 1] + 1)
            out.push_back("levels " + std::to_string(numbers[i - 1] + 1) + " to " + std::to_string(numbers[i] - 1)
                          + " are missing");
    }
    return out;
}
