// targettool: builds a target file (a tower to copy and the silhouette to
// fill, LEVELS\<set>\TGR\<n>.RTG) from its readable source. The file is
// written unscrambled; the data build scrambles it for its path.
//
//   targettool <shapes file> <source> <out>
//
// The source places stones of the stone description on a grid of unit cells
// in front of the base, one line each ('#' starts a comment):
//   stone <shape> <column> <row> [<quarter turns>]
// The stone's cells, turned counter-clockwise (seen from the front) by the
// quarter turns, have the lower-left corner of their bounding box at cell
// column, row. Cell x, y is the unit square from (x, y) to (x + 1, y + 1);
// row 0 lies on the base, whose top is y = 0. The silhouette is every cell a
// stone covers, its window their bounding box. Every stone must stand on the
// base or on another stone, and no two may share a cell.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/rtl/rtl_strings.h"
#include "target_source.h"
#include "tool_files.h"

namespace {

int Run(const std::string& shapesFile, const std::string& source, const std::string& out)
{
    const std::vector<stoneshapes::StoneShape> shapes = stoneshapes::LoadShapes(shapesFile);
    rtl::TStringList lines;
    for (const std::string& line : WriteTargetFile(BuildTarget(toolfiles::ReadWholeFile(source), source, shapes)))
        lines.Add(line);
    toolfiles::WriteWholeFile(out, lines.Text());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: targettool <shapes file> <source> <out>\n");
        return 2;
    }
    try {
        return Run(argv[1], argv[2], argv[3]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "targettool: %s\n", e.what());
        return 1;
    }
}
