/*
 * Turns the text description of stone shapes into checked shapes and derives boxes from their
 * cells. ParseShapes gathers the rows below one header, and its close step passes them to
 * FinishShape, which makes cells of them, trims the bounding box and tests the result. A fault
 * leaves as the exception thrown by Fail, so a caller gets the complete list or nothing. RectBox,
 * CellBox and Rects rely on the tight bounding box set during parsing.
 */
#include "stone_shapes.h"

#include "tool_files.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace stoneshapes {

namespace {

using toolfiles::Fail;
using toolfiles::Trim;

// Rows as read (top row first) into cells counted from the bottom.
void FinishShape(StoneShape& shape, const std::vector<std::string>& rows, const std::string& source, int line)
{
    shape.rows = static_cast<int>(rows.size());
    shape.columns = 0;
    for (const std::string& r : rows)
        shape.columns = std::max(shape.columns, static_cast<int>(r.size()));
    // Row 0 is the last line read: of three lines, rows[2] becomes row 0 and rows[0] becomes row
    // 2. Going up by row and right by column also gives the cells their sorted order, which the
    // shift below keeps.
    for (int row = 0; row < shape.rows; ++row) {
        const std::string& text = rows[shape.rows - 1 - row];
        for (int column = 0; column < static_cast<int>(text.size()); ++column)
            if (text[column] == '#')
                shape.cells.push_back({column, row});
    }
    // Has to come before the code below, which takes cells.front() and needs at least one cell for
    // its minimum and maximum.
    if (shape.cells.empty())
        Fail(source, line, "shape " + std::to_string(shape.number) + " has no cells");
    if (static_cast<int>(shape.cells.size()) > MaxCells)
        Fail(source, line, "shape " + std::to_string(shape.number) + " has more than 30 cells");

    // Trim empty outer rows and columns so the bounding box is tight.
    int minColumn = shape.columns, minRow = shape.rows, maxColumn = 0, maxRow = 0;
    for (const Cell& c : shape.cells) {
        minColumn = std::min(minColumn, c.column);
        minRow = std::min(minRow, c.row);
        maxColumn = std::max(maxColumn, c.column);
        maxRow = std::max(maxRow, c.row);
    }
    for (Cell& c : shape.cells) {
        c.column -= minColumn;
        c.row -= minRow;
    }
    // For "..#." above ".##." the cells lie in columns 1 to 2 and rows 0 to 1, so they move left
    // by one and the box shrinks from 4 by 2 to 2 by 2.
    shape.columns = maxColumn - minColumn + 1;
    shape.rows = maxRow - minRow + 1;

    // One piece: every cell reachable from the first through shared sides.
    std::vector<Cell> reached{shape.cells.front()};
    // The list is both the queue and the record of visited cells. It grows inside the loop, so it
    // is walked by index; push_back could invalidate an iterator. Each cell enters once, which
    // makes the size comparison below sufficient. Cells touching only at a corner have distance 2
    // and don't count as joined.
    for (size_t i = 0; i < reached.size(); ++i) {
        for (const Cell& c : shape.cells) {
            int distance = std::abs(c.column - reached[i].column) + std::abs(c.row - reached[i].row);
            bool known = std::any_of(reached.begin(), reached.end(),
                                     [&](const Cell& r) { return r.column == c.column && r.row == c.row; });
            if (distance == 1 && !known)
                reached.push_back(c);
        }
    }
    if (reached.size() != shape.cells.size())
        Fail(source, line, "the cells of shape " + std::to_string(shape.number) + " are not one piece");
}

} // namespace

bool StoneShape::Covers(int column, int row) const
{
    return std::any_of(cells.begin(), cells.end(), [&](const Cell& c) { return c.column == column && c.row == row; });
}

// Subtracting half the bounding box puts the origin at its centre. In a shape 3 columns by 2 rows,
// the cell at column 0, row 0 spans x -1.5 to -0.5 and y -1 to 0.
Box StoneShape::RectBox(const Rect& rect) const
{
    float halfWidth = columns * 0.5f, halfHeight = rows * 0.5f;
    Box box;
    box.min[0] = rect.column - halfWidth;
    box.min[1] = rect.row - halfHeight;
    box.min[2] = -0.5f;
    box.max[0] = rect.column + rect.columns - halfWidth;
    box.max[1] = rect.row + rect.rows - halfHeight;
    box.max[2] = 0.5f;
    return box;
}

Box StoneShape::CellBox(const Cell& cell) const
{
    return RectBox({cell.column, cell.row, 1, 1});
}

// Tries every position and size in each round. The cells (0,0), (1,0) and (0,1) give a 2 by 1
// block first, then the single cell above it. The blocks never overlap and together cover exactly
// the cells.
std::vector<Rect> StoneShape::Rects() const
{
    std::vector<std::vector<bool>> free(rows, std::vector<bool>(columns, false));
    for (const Cell& c : cells)
        free[c.row][c.column] = true;
    auto allFree = [&](const Rect& r) {
        for (int y = r.row; y < r.row + r.rows; ++y)
            for (int x = r.column; x < r.column + r.columns; ++x)
                if (!free[y][x])
                    return false;
        return true;
    };
    // Take the largest free block again and again (wider first on a tie).
    std::vector<Rect> rects;
    // Ends because a single free cell already beats the empty start block, so each round takes at
    // least one cell. This needs cells without duplicates, as FinishShape makes them.
    for (size_t left = cells.size(); left > 0;) {
        Rect best{0, 0, 0, 0};
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                for (int h = 1; row + h <= rows; ++h)
                    for (int w = 1; column + w <= columns; ++w) {
                        Rect r{column, row, w, h};
                        int area = w * h, bestArea = best.columns * best.rows;
                        // On equal area and width the earlier block stays, which is the lowest,
                        // then the leftmost. The comparison also spares the costlier allFree for
                        // blocks that can't win.
                        bool better = area > bestArea || (area == bestArea && w > best.columns);
                        if (better && allFree(r))
                            best = r;
                    }
        for (int y = best.row; y < best.row + best.rows; ++y)
            for (int x = best.column; x < best.column + best.columns; ++x)
                free[y][x] = false;
        left -= static_cast<size_t>(best.columns * best.rows);
        rects.push_back(best);
    }
    return rects;
}

std::vector<StoneShape> ParseShapes(const std::string& text, const std::string& source)
{
    std::vector<StoneShape> shapes;
    std::vector<std::string> rows;
    bool open = false;
    int lineNumber = 0, shapeLine = 0;
    // Safe to call with no shape open, as repeated blank lines do. The open shape is the last one
    // in the list, and faults in its cells are reported at its header line.
    auto close = [&]() {
        if (open)
            FinishShape(shapes.back(), rows, source, shapeLine);
        open = false;
        rows.clear();
    };

    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
        ++lineNumber;
        // Columns count from the trimmed line, so an empty cell at the left must be written '.',
        // not as a blank.
        std::string line = Trim(raw);
        if (line.empty()) {
            close();
            continue;
        }
        // Inside a shape the same character is a cell, so a comment can follow only after a blank
        // line has closed the shape.
        if (line[0] == '#' && !open)
            continue; // outside a shape, '#' starts a comment
        if (line.rfind("shape", 0) == 0) {
            close();
            std::istringstream words(line.substr(5));
            StoneShape shape;
            std::string rest;
            if (!(words >> shape.number) || !(words >> shape.name) || (words >> rest))
                Fail(source, lineNumber, "expected \"shape <number> <name>\"");
            if (shape.number < 1 || shape.number > MaxShapeNumber)
                Fail(source, lineNumber, "shape number outside 1..15");
            for (const StoneShape& s : shapes)
                if (s.number == shape.number)
                    Fail(source, lineNumber, "shape " + std::to_string(shape.number) + " given twice");
            shapes.push_back(shape);
            open = true;
            shapeLine = lineNumber;
            continue;
        }
        if (!open)
            Fail(source, lineNumber, "cell row outside a shape");
        if (line.find_first_not_of("#.") != std::string::npos)
            Fail(source, lineNumber, "a cell row holds only '#' and '.'");
        rows.push_back(line);
    }
    // The last shape may end with the text, without a blank line after it.
    close();
    std::sort(shapes.begin(), shapes.end(),
              [](const StoneShape& a, const StoneShape& b) { return a.number < b.number; });
    return shapes;
}

std::vector<StoneShape> LoadShapes(const std::string& fileName)
{
    return ParseShapes(toolfiles::ReadWholeFile(fileName), fileName);
}

} // namespace stoneshapes
