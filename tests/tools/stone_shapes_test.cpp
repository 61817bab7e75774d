/*
 * Checks the parser of stone shape descriptions and the geometry computed from a parsed shape.
 * Most cases feed short texts to ParseShapes and look at the cells, boxes and rectangles that come
 * back; malformed texts go through ParseError, which turns the exception into a string to compare.
 * The last test loads the shipped description, whose first three stones other tests place by
 * number.
 */
#include "stone_shapes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using stoneshapes::ParseShapes;

namespace {

// Returns an empty string when the text parses. No expected message is a prefix of that, so a
// malformed text that is accepted fails its case.
std::string ParseError(const std::string& text)
{
    try {
        ParseShapes(text, "SHAPES.txt");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(StoneShapes, CellsCountFromTheLowerLeftAndBoxesCentreOnTheOrigin)
{
    // Rows are written top first but counted from the bottom: "#." above "##" fills (0,0), (1,0)
    // and (0,1).
    auto shapes = ParseShapes("# comment\nshape 3 l\n#.\n##\n\nshape 1 cube\n#\n", "x");
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].number, 1); // sorted by number
    const auto& l = shapes[1];
    EXPECT_EQ(l.name, "l");
    EXPECT_EQ(l.columns, 2);
    EXPECT_EQ(l.rows, 2);
    ASSERT_EQ(l.cells.size(), 3u);
    EXPECT_TRUE(l.Covers(0, 0));
    EXPECT_TRUE(l.Covers(1, 0));
    EXPECT_TRUE(l.Covers(0, 1));
    EXPECT_FALSE(l.Covers(1, 1));
    // The box is the cell shifted by half the shape's size. With 2 columns and 2 rows, cell (0,1)
    // spans x 0-1 to 1-1 and y 1-1 to 2-1; the depth is one unit around z = 0.
    auto top = l.CellBox({0, 1});
    EXPECT_FLOAT_EQ(top.min[0], -1.0f);
    EXPECT_FLOAT_EQ(top.max[0], 0.0f);
    EXPECT_FLOAT_EQ(top.min[1], 0.0f);
    EXPECT_FLOAT_EQ(top.max[1], 1.0f);
    EXPECT_FLOAT_EQ(top.min[2], -0.5f);
    EXPECT_FLOAT_EQ(top.max[2], 0.5f);
}

TEST(StoneShapes, RectsCoverEveryCellOnce)
{
    struct Case {
        const char* text;
        size_t rects;
    } cases[] = {
        {"shape 1 a\n####\n", 1},     {"shape 1 a\n##\n##\n", 1},   {"shape 1 a\n#.\n##\n", 2},
        {"shape 1 a\n###\n.#.\n", 2}, {"shape 1 a\n.##\n##.\n", 2},
    };
    for (const Case& c : cases) {
        // Copies the shape, since the vector that front() refers into is gone after this
        // statement.
        auto shape = ParseShapes(c.text, "x").front();
        auto rects = shape.Rects();
        EXPECT_EQ(rects.size(), c.rects) << c.text;
        int covered = 0;
        for (const auto& r : rects) {
            for (int y = r.row; y < r.row + r.rows; ++y)
                for (int x = r.column; x < r.column + r.columns; ++x)
                    EXPECT_TRUE(shape.Covers(x, y)) << c.text;
            covered += r.columns * r.rows;
        }
        // Overlapping rectangles push the sum above the cell count and missed cells pull it below.
        // "#." over "##" has 3 cells, so its two rectangles must add up to 3.
        EXPECT_EQ(covered, static_cast<int>(shape.cells.size())) << c.text;
    }
}

TEST(StoneShapes, OuterEmptyColumnsAreTrimmed)
{
    auto shape = ParseShapes("shape 2 d\n..##\n", "x").front();
    EXPECT_EQ(shape.columns, 2);
    EXPECT_TRUE(shape.Covers(0, 0));
}

TEST(StoneShapes, MalformedDescriptionsNameFileAndLine)
{
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"shape 0 a\n#\n", "SHAPES.txt:1: shape number outside 1..15"},
        {"shape 16 a\n#\n", "SHAPES.txt:1: shape number outside 1..15"},
        {"shape x a\n#\n", "SHAPES.txt:1: expected"},
        {"shape 1\n#\n", "SHAPES.txt:1: expected"},
        {"shape 1 a\n#\nshape 1 b\n#\n", "SHAPES.txt:3: shape 1 given twice"},
        {"shape 1 a\n..\n", "SHAPES.txt:1: shape 1 has no cells"},
        {"shape 1 a\n#.#\n", "SHAPES.txt:1: the cells of shape 1 are not one piece"},
        {"shape 1 a\n#x\n", "SHAPES.txt:2: a cell row holds only"},
        {".#\n", "SHAPES.txt:1: cell row outside a shape"},
        {"shape 1 a\n################################\n", "SHAPES.txt:1: shape 1 has more than 30 cells"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseError(c.text).rfind(c.message, 0), 0u) << c.text << " -> " << ParseError(c.text);
}

TEST(StoneShapes, TheDataSetDescriptionLoads)
{
    auto shapes = stoneshapes::LoadShapes(STACKVALE_STONE_SHAPES_FILE);
    // Fatal on failure, because the checks below index the first three shapes.
    ASSERT_GE(shapes.size(), 3u);
    for (int n = 1; n <= static_cast<int>(shapes.size()); ++n)
        EXPECT_EQ(shapes[n - 1].number, n); // numbered without gaps
    EXPECT_EQ(shapes[0].cells.size(), 1u);  // cube
    EXPECT_EQ(shapes[1].cells.size(), 2u);  // domino
    EXPECT_EQ(shapes[2].cells.size(), 3u);  // l-tromino
    EXPECT_THROW(stoneshapes::LoadShapes("/nonexistent/SHAPES.txt"), std::runtime_error);
}
