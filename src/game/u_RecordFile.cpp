/*
 * Turns the lines of record, target and settings files into structs and back. The helpers at the
 * top take a line index, check the value found there and raise an error that names its place, so a
 * caller gets a whole struct or none. Record and target files share one tower layout, read by
 * ReadStones and written by WriteHead followed by WriteStones; a target adds a silhouette window
 * and its cells. Positions after the kinds shift with the stone count, so a reader and its writer
 * must be changed together.
 */
#include "game/u_RecordFile.h"

#include <cfloat>
#include <cmath>

#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_strings.h"

namespace {

// Lines of a tower: 0 height, 1 record stones, 2 points, 3 name, 4 count.
constexpr int CountLine = 4;
constexpr int FirstKindLine = 5;
constexpr int MatrixLines = 16;
// The silhouette follows the tower after one free line; the x bounds are
// stored 16 higher.
constexpr int GridXStored = 16;

std::string Where(const rtl::TStringList& lines, int index, const char* field)
{
    return " (" + (lines.FileName.empty() ? std::string("text") : lines.FileName) + ", line "
           + std::to_string(index + 1) + ", " + field + ")";
}

// Both ends of the range are allowed. Callers narrow the result to uint8_t, uint16_t or int8_t and
// rely on this check for the cast to keep the value.
int32_t WholeAt(const rtl::TStringList& lines, int index, const char* field, int32_t low, int32_t high)
{
    const int32_t value = rtl::IntAt(lines, index, field);
    if (value < low || value > high)
        throw rtl::EConvertError(std::to_string(value) + " is outside " + std::to_string(low) + ".."
                                 + std::to_string(high) + Where(lines, index, field));
    return value;
}

float NumberAt(const rtl::TStringList& lines, int index, const char* field)
{
    const double value = rtl::FloatAt(lines, index, field);
    // Tested as a double, before the cast: a value such as 1e39 has no finite float to become.
    if (std::fabs(value) > FLT_MAX)
        throw rtl::EConvertError(rtl::QuotedValue(lines[index]) + " is too large" + Where(lines, index, field));
    return static_cast<float>(value);
}

// A missing line is an error, an empty one a valid text. Text beyond MaxTextLength is cut rather
// than refused, so a longer name does not come back whole after writing.
std::string TextAt(const rtl::TStringList& lines, int index, const char* field)
{
    if (index >= lines.Count())
        throw rtl::EConvertError("Missing value" + Where(lines, index, field));
    return lines[index].substr(0, MaxTextLength);
}

// The stones' kinds (or shapes) and matrices, then the base's matrix.
void ReadStones(const rtl::TStringList& lines, const char* kindField, TTowerFile& tower)
{
    const int count = WholeAt(lines, CountLine, "stone count", 0, MaxTowerStones);
    for (int i = 0; i < count; ++i)
        tower.Kinds.push_back(static_cast<uint8_t>(WholeAt(lines, FirstKindLine + i, kindField, 1, MaxKinds)));
    // This index runs on through all the matrices. With 2 stones the kinds are at 5 and 6, the
    // stone matrices start at 7 and 23, and the base fills 39 to 54.
    int at = FirstKindLine + count;
    auto readMatrix = [&](D3DXMATRIX& m, const char* field) {
        // Row by row: element 13 goes to m[3][1], the y translation.
        for (int e = 0; e < MatrixLines; ++e)
            m.m[e / 4][e % 4] = NumberAt(lines, at++, field);
    };
    tower.Matrices.resize(static_cast<size_t>(count));
    for (D3DXMATRIX& m : tower.Matrices)
        readMatrix(m, "stone matrix");
    readMatrix(tower.Base, "base matrix");
}

// Kinds and Matrices must be equally long: only the number of kinds is written, and ReadStones
// expects that many matrices before the base.
void WriteStones(const TTowerFile& tower, std::vector<std::string>& out)
{
    out.push_back(rtl::IntToStr(static_cast<int64_t>(tower.Kinds.size())));
    for (uint8_t kind : tower.Kinds)
        out.push_back(rtl::IntToStr(kind));
    auto writeMatrix = [&](const D3DXMATRIX& m) {
        for (int e = 0; e < MatrixLines; ++e)
            out.push_back(rtl::FloatToStr(m.m[e / 4][e % 4]));
    };
    for (const D3DXMATRIX& m : tower.Matrices)
        writeMatrix(m);
    writeMatrix(tower.Base);
}

void WriteHead(const TTowerFile& tower, std::vector<std::string>& out)
{
    out.push_back(rtl::FloatToStr(tower.Height));
    out.push_back(rtl::IntToStr(static_cast<int64_t>(tower.Kinds.size())));
    out.push_back(rtl::IntToStr(tower.Points));
    out.push_back(tower.Name);
}

// Index of the free line after the tower: 5 lines up to the count, 17 per stone (kind and matrix)
// and 16 for the base. With 2 stones that is 55.
int SilhouetteLine(const TTowerFile& tower)
{
    return 21 + 17 * static_cast<int>(tower.Kinds.size());
}

} // namespace

int TSilhouetteFile::CellCount() const
{
    if (XHigh < XLow || YHigh < YLow)
        return 0;
    // Both bounds are inclusive: the full grid, -15..15 by -2..50, has 31 * 53 = 1643 cells.
    return (XHigh - XLow + 1) * (YHigh - YLow + 1);
}

std::string RecordFolderName(const std::string& setName)
{
    return "LEVELS\\" + setName + "\\HISCORE";
}

std::string RecordFileName(const std::string& setName, int level)
{
    return RecordFolderName(setName) + "\\" + std::to_string(level) + ".REC";
}

std::string TargetFileName(const std::string& setName, int level)
{
    return "LEVELS\\" + setName + "\\TGR\\" + std::to_string(level) + ".RTG";
}

TTowerFile ReadRecordFile(const rtl::TStringList& lines)
{
    TTowerFile tower;
    tower.Height = NumberAt(lines, 0, "record height");
    const int stones = WholeAt(lines, 1, "record stones", 0, MaxTowerStones);
    tower.Points = static_cast<uint16_t>(WholeAt(lines, 2, "record points", 0, UINT16_MAX));
    tower.Name = TextAt(lines, 3, "record holder");
    ReadStones(lines, "stone kind", tower);
    if (stones != static_cast<int>(tower.Kinds.size()))
        throw rtl::EConvertError(std::to_string(stones) + " record stones for a tower of "
                                 + std::to_string(tower.Kinds.size()) + Where(lines, 1, "record stones"));
    return tower;
}

std::vector<std::string> WriteRecordFile(const TTowerFile& tower)
{
    std::vector<std::string> out;
    WriteHead(tower, out);
    WriteStones(tower, out);
    return out;
}

TTargetFile ReadTargetFile(const rtl::TStringList& lines)
{
    TTargetFile target;
    ReadStones(lines, "stone shape", target.Tower);
    TSilhouetteFile& s = target.Silhouette;
    const int at = SilhouetteLine(target.Tower);
    // Stored x bounds run from 1 to 31 and become -15..15.
    s.XLow = static_cast<int8_t>(
        WholeAt(lines, at + 1, "grid x low + 16", GridXMin + GridXStored, GridXMax + GridXStored) - GridXStored);
    s.XHigh = static_cast<int8_t>(
        WholeAt(lines, at + 2, "grid x high + 16", GridXMin + GridXStored, GridXMax + GridXStored) - GridXStored);
    // The high y bound comes before the low one, the reverse of the x bounds.
    s.YHigh = static_cast<int8_t>(WholeAt(lines, at + 3, "grid y high", GridYMin, GridYMax));
    s.YLow = static_cast<int8_t>(WholeAt(lines, at + 4, "grid y low", GridYMin, GridYMax));
    const int cells = s.CellCount();
    // The cells follow a second free line at index at + 5; with 2 stones the first cell is at 61.
    // An inverted window gives a count of 0, and nothing is read.
    for (int i = 0; i < cells; ++i)
        s.Cells.push_back(rtl::BoolAt(lines, at + 6 + i, "silhouette cell") ? 1 : 0);
    return target;
}

std::vector<std::string> WriteTargetFile(const TTargetFile& target)
{
    std::vector<std::string> out;
    WriteHead(target.Tower, out);
    WriteStones(target.Tower, out);
    const TSilhouetteFile& s = target.Silhouette;
    // Fills the line SilhouetteLine points at. Without it, or the empty line after the bounds,
    // everything behind would be read one line off.
    out.push_back("");
    out.push_back(rtl::IntToStr(s.XLow + GridXStored));
    out.push_back(rtl::IntToStr(s.XHigh + GridXStored));
    out.push_back(rtl::IntToStr(s.YHigh));
    out.push_back(rtl::IntToStr(s.YLow));
    out.push_back("");
    // Cells must hold CellCount() entries, the number the reader works out from the bounds.
    for (uint8_t cell : s.Cells)
        out.push_back(rtl::BoolToStr(cell != 0));
    return out;
}

TGameSettings ReadGameSettings(const rtl::TStringList& lines)
{
    TGameSettings settings;
    settings.LevelSet = TextAt(lines, 0, "level set");
    const std::string level = TextAt(lines, 1, "level");
    // Only text that is no whole number falls back to level 1; a missing line has already raised
    // an error in TextAt.
    try {
        settings.Level = rtl::StrToInt(level);
    } catch (const rtl::EConvertError&) {
        settings.Level = 1;
    }
    settings.PlayerName = TextAt(lines, 2, "player name");
    settings.ManualPending = rtl::BoolAt(lines, 3, "manual pending");
    settings.PlainLook = rtl::BoolAt(lines, 4, "plain look");
    return settings;
}

std::vector<std::string> WriteGameSettings(const TGameSettings& settings)
{
    // The order must match the indexes 0 to 4 in ReadGameSettings.
    return {settings.LevelSet, rtl::IntToStr(settings.Level), settings.PlayerName,
            rtl::BoolToStr(settings.ManualPending), rtl::BoolToStr(settings.PlainLook)};
}

std::string ReadLevelSetFile(const rtl::TStringList& lines)
{
    return TextAt(lines, 0, "level set");
}
