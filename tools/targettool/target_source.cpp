/*
 * Turns the text of a tower into its target record: the stones with their matrices, and the window
 * of covered cells. Text is first read into stones, each with its turned cells worked out on the
 * spot. The stones are then checked against each other, and only a tower that passes is written
 * out. Cells and matrices are computed separately from the same column, row and turns, so a change
 * to the turning rule must be made in both. The first fault found ends the run through Fail.
 */
#include "target_source.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/rtl_strings.h"
#include "tool_files.h"

namespace {

using TCell = std::pair<int, int>; // x, y

struct TStone {
    int line = 0;
    // Borrowed from the caller's shape list, which must outlive the stones.
    const stoneshapes::StoneShape* shape = nullptr;
    int column = 0, row = 0, turns = 0;
    std::vector<TCell> cells;
};

using toolfiles::Fail;

// Sine and cosine of the quarter turns.
constexpr int QuarterSin[4] = {0, 1, 0, -1};
// Indexed by the turns, so these must already be known to be 0..3.
constexpr int QuarterCos[4] = {1, 0, -1, 0};

// The size of the stone's turned bounding box in cells (width, height).
std::pair<int, int> TurnedSize(const TStone& s)
{
    return s.turns % 2 == 0 ? std::make_pair(s.shape->columns, s.shape->rows)
                            : std::make_pair(s.shape->rows, s.shape->columns);
}

// The cells the stone covers: each cell's centre turned about the centre of
// the shape's bounding box (the stone's origin), then moved to its place.
void PlaceCells(TStone& s)
{
    const auto [w, h] = TurnedSize(s);
    for (const stoneshapes::Cell& c : s.shape->cells) {
        // Doubling keeps the half-cell centres in whole numbers, so the turn is exact.
        const int x2 = 2 * c.column + 1 - s.shape->columns; // twice the offset from the origin
        const int y2 = 2 * c.row + 1 - s.shape->rows;
        const int tx2 = x2 * QuarterCos[s.turns] - y2 * QuarterSin[s.turns];
        const int ty2 = x2 * QuarterSin[s.turns] + y2 * QuarterCos[s.turns];
        // The turned offset runs from -(w - 1) to w - 1 in steps of two, so the sum is even and
        // halves to 0..w - 1. For a shape 3 wide and 1 high, turned once, w = 1 and h = 3: its
        // cell in column 2 has x2 = 2, y2 = 0, becomes tx2 = 0, ty2 = 2, and lands at column + 0,
        // row + 2.
        s.cells.push_back({s.column + (tx2 + w - 1) / 2, s.row + (ty2 + h - 1) / 2});
    }
}

D3DXMATRIX MatrixOf(const TStone& s)
{
    const auto [w, h] = TurnedSize(s);
    const float c = static_cast<float>(QuarterCos[s.turns]);
    const float n = static_cast<float>(QuarterSin[s.turns]);
    // Negated as an integer, since negating the float would turn 0 into -0.
    const float minusN = static_cast<float>(-QuarterSin[s.turns]);
    // Row vectors: the last row moves the origin to the middle of the turned box. The 3 by 1 shape
    // turned once at column 2, row 0 gets (2.5, 1.5).
    return D3DXMATRIX(c, n, 0, 0, minusN, c, 0, 0, 0, 0, 1, 0,
                      static_cast<float>(s.column) + 0.5f * static_cast<float>(w),
                      static_cast<float>(s.row) + 0.5f * static_cast<float>(h), 0, 1);
}

std::vector<TStone> ReadStones(const std::string& text, const std::string& source,
                               const std::vector<stoneshapes::StoneShape>& shapes)
{
    std::vector<TStone> stones;
    std::istringstream in(text);
    std::string raw;
    for (int line = 1; std::getline(in, raw); ++line) {
        const std::string content = raw.substr(0, raw.find('#'));
        std::istringstream words(content);
        std::string keyword;
        if (!(words >> keyword))
            continue;
        TStone s;
        s.line = line;
        int number = 0;
        if (keyword != "stone" || !(words >> number >> s.column >> s.row))
            Fail(source, line, "expected \"stone <shape> <column> <row> [<quarter turns>]\"");
        if (!(words >> s.turns))
            s.turns = 0;
        // A missing turn count leaves the stream failed; without the clear, a stray word such as
        // "x" in its place would go unnoticed.
        words.clear();
        std::string rest;
        if (words >> rest)
            Fail(source, line, "unexpected \"" + rest + "\"");
        if (s.turns < 0 || s.turns > 3)
            Fail(source, line, "quarter turns are 0..3");
        for (const stoneshapes::StoneShape& shape : shapes)
            if (shape.number == number)
                s.shape = &shape;
        if (!s.shape)
            Fail(source, line, "shape " + std::to_string(number) + " is not in the stone description");
        // Needs the shape found and the turns in range, hence after both checks.
        PlaceCells(s);
        stones.push_back(std::move(s));
    }
    if (stones.empty() || stones.size() > static_cast<size_t>(MaxTowerStones))
        Fail(source, 1, "a target tower has 1 to 255 stones");
    return stones;
}

// No shared cells, every stone on the base or on another stone, the whole
// tower inside the grid.
void CheckStones(const std::vector<TStone>& stones, const std::string& source)
{
    std::map<TCell, int> owner;
    for (size_t i = 0; i < stones.size(); ++i) {
        for (const TCell& c : stones[i].cells) {
            if (c.first < GridXMin || c.first > GridXMax || c.second < 0 || c.second > GridYMax)
                Fail(source, stones[i].line, "the stone leaves the grid");
            // emplace keeps the earlier entry, so owner[c] still names the first stone there.
            if (!owner.emplace(c, static_cast<int>(i)).second)
                Fail(source, stones[i].line,
                     "the stone shares a cell with the stone of line " + std::to_string(stones[owner[c]].line));
        }
    }
    // A second pass, because a stone may rest on one listed after it.
    for (size_t i = 0; i < stones.size(); ++i) {
        const bool rests = std::any_of(stones[i].cells.begin(), stones[i].cells.end(), [&](const TCell& c) {
            if (c.second == 0)
                return true;
            const auto below = owner.find({c.first, c.second - 1});
            // A stone's own lower cell is no support; one cell held by another stone is enough.
            return below != owner.end() && below->second != static_cast<int>(i);
        });
        if (!rests)
            Fail(source, stones[i].line, "the stone stands neither on the base nor on another stone");
    }
}

TTargetFile TargetOf(const std::vector<TStone>& stones)
{
    TTargetFile target;
    TSilhouetteFile& s = target.Silhouette;
    // Limits start reversed so that the first cell sets all four.
    s.XLow = s.YLow = INT8_MAX;
    s.XHigh = s.YHigh = INT8_MIN;
    for (const TStone& stone : stones) {
        target.Tower.Kinds.push_back(static_cast<uint8_t>(stone.shape->number));
        target.Tower.Matrices.push_back(MatrixOf(stone));
        for (const TCell& c : stone.cells) {
            s.XLow = static_cast<int8_t>(std::min<int>(s.XLow, c.first));
            s.XHigh = static_cast<int8_t>(std::max<int>(s.XHigh, c.first));
            s.YLow = static_cast<int8_t>(std::min<int>(s.YLow, c.second));
            s.YHigh = static_cast<int8_t>(std::max<int>(s.YHigh, c.second));
        }
    }
    D3DXMatrixIdentity(&target.Tower.Base);
    // The top edge of the highest row: row 4 gives height 5.
    target.Tower.Height = static_cast<float>(s.YHigh + 1);
    target.Tower.Name = "TARGET";
    // Column by column, each from the bottom up. With XLow = -1, YLow = 0 and YHigh = 3, cell (1,
    // 2) is entry 2 * 4 + 2 = 10.
    for (int x = s.XLow; x <= s.XHigh; ++x)
        for (int y = s.YLow; y <= s.YHigh; ++y) {
            const bool covered = std::any_of(stones.begin(), stones.end(), [&](const TStone& stone) {
                return std::find(stone.cells.begin(), stone.cells.end(), TCell{x, y}) != stone.cells.end();
            });
            s.Cells.push_back(covered ? 1 : 0);
        }
    return target;
}

} // namespace

TTargetFile BuildTarget(const std::string& text, const std::string& source,
                        const std::vector<stoneshapes::StoneShape>& shapes)
{
    const std::vector<TStone> stones = ReadStones(text, source, shapes);
    CheckStones(stones, source);
    return TargetOf(stones);
}
