// Makes the collision files of the default data set.
//   colwriter stone <shapes file> <shape number> <out.COL>
//   colwriter box <size x> <size y> <size z> <centre x> <centre y> <centre z> <out.COL>
//   colwriter plane <height> <half size> <out.COL>   (a static triangle tree)
#include "col_writer.h"
#include "tool_files.h"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

float Number(const char* text)
{
    size_t used = 0;
    float value = std::stof(text, &used);
    if (text[used] != '\0')
        throw std::invalid_argument(std::string("not a number: ") + text);
    return value;
}

int Run(const std::vector<std::string>& args, char** argv)
{
    colwriter::ColWriter writer;
    if (args.size() == 5 && args[1] == "stone") {
        toolfiles::WriteWholeFile(args[4], colwriter::StoneCollision(args[2], static_cast<int>(Number(argv[3]))));
        return 0;
    }
    if (args.size() == 9 && args[1] == "box") {
        writer.Box(Number(argv[2]), Number(argv[3]), Number(argv[4]),
                   colwriter::Translation(Number(argv[5]), Number(argv[6]), Number(argv[7])));
        writer.Save(args[8]);
        return 0;
    }
    if (args.size() == 5 && args[1] == "plane") {
        float y = Number(argv[2]), h = Number(argv[3]);
        // Two triangles facing up.
        writer.Tree({-h, y, -h, h, y, -h, h, y, h, -h, y, h}, {0, 2, 1, 0, 3, 2});
        writer.Save(args[4]);
        return 0;
    }
    std::fprintf(stderr, "usage: colwriter stone <shapes> <n> <out> | box <sx> <sy> <sz> <cx> <cy> <cz> <out> | "
                         "plane <y> <half size> <out>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return Run(std::vector<std::string>(argv, argv + argc), argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "colwriter: %s\n", e.what());
        return 1;
    }
}
