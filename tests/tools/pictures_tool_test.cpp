// The picture generator: each name becomes an image of its kind, unknown
// names are refused.
#include <gtest/gtest.h>

#include <filesystem>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "support/run_tool.h"

namespace {

// Requests four pictures in one run, compares size and channel count with the table, then looks at
// two cursor pixels and tries a name the tool does not know.
TEST(PicturesTool, WritesEachPictureWithItsChannelsAndRefusesUnknownNames)
{
    const std::filesystem::path out = std::filesystem::path(STACKVALE_TEST_OUTPUT_DIR) / "pictures_tool";
    // Clears the results of an earlier run, so leftover files cannot make the test pass.
    std::filesystem::remove_all(out);
    struct Case {
        const char* name;
        const char* file;
        int width, height, channels;
    } const cases[] = {
        {"GRAPHICS\\CURSOR.K4P", "GRAPHICS/CURSOR.K4P", 32, 32, 4},
        {"TEXTURES\\BLACK.K4G", "TEXTURES/BLACK.K4G", 8, 8, 3},
        {"GRAPHICS\\SPLASH.K4G", "GRAPHICS/SPLASH.K4G", 1024, 768, 3}, // a JPEG
        {"TEXTURES\\SKYBOX\\ZEROU.K4P", "TEXTURES/SKYBOX/ZEROU.K4P", 256, 256, 4},
    };
    std::vector<std::string> args = {out.string()};
    for (const Case& c : cases)
        args.push_back(c.name);
    const ToolResult result = RunTool("pictures", args);
    ASSERT_EQ(result.status, 0) << result.err;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int w = 0, h = 0, channels = 0;
        // Reads the size and channels from the image's header and recognises the format by
        // content, so the K4P and K4G endings do not matter.
        ASSERT_TRUE(stbi_info((out / c.file).c_str(), &w, &h, &channels));
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(channels, c.channels);
    }
    // The cursor's tip is its top-left pixel; away from the arrow it is clear.
    int w = 0, h = 0, channels = 0;
    // The last argument forces four bytes per pixel, so alpha is at (y * w + x) * 4 + 3. For pixel
    // (1, 1) at width 32 that is byte 135.
    uint8_t* cursor = stbi_load((out / "GRAPHICS/CURSOR.K4P").c_str(), &w, &h, &channels, 4);
    ASSERT_NE(cursor, nullptr);
    EXPECT_GT(cursor[(1 * w + 1) * 4 + 3], 128);
    EXPECT_EQ(cursor[(30 * w + 2) * 4 + 3], 0);
    stbi_image_free(cursor);

    const ToolResult unknown = RunTool("pictures", {out.string(), "GRAPHICS\\NOTHING.K4G"});
    EXPECT_NE(unknown.status, 0);
    EXPECT_NE(unknown.err.find("GRAPHICS\\NOTHING.K4G"), std::string::npos);
}

} // namespace
