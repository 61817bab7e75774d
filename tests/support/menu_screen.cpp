/*
 * Recognises menu pages in a screenshot by counting the pixels of a letter colour inside fixed
 * rectangles.
 */
#include "support/menu_screen.h"

namespace testenv {

namespace {

// Pixels of a rectangle whose red, green and blue pass the test.
template <typename Test>
int PixelsIn(const TScreenImage& image, int left, int top, int w, int h, Test test)
{
    // Right and bottom edges are exclusive, and an empty rectangle counts 0.
    int count = 0;
    for (int j = top; j < top + h; ++j)
        for (int i = left; i < left + w; ++i) {
            const uint32_t p = image.At(i, j);
            count +=
                test(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF));
        }
    return count;
}

} // namespace

// The red-blue gap keeps dull tones out: (160, 110, 80) fails with a gap of 80.
int GoldIn(const TScreenImage& image, int left, int top, int w, int h)
{
    return PixelsIn(image, left, top, w, h,
                    [](int r, int g, int b) { return r > 150 && g > 100 && b < 90 && r - b > 100; });
}

int GreenIn(const TScreenImage& image, int left, int top, int w, int h)
{
    return PixelsIn(image, left, top, w, h, [](int r, int g, int b) { return g > 170 && r < 110 && b < 110; });
}

// Both places must pass; EXIT is looked for in columns 603 to 672 and rows 308 to 337.
bool ShowsMainMenu(const TScreenImage& image)
{
    return GoldIn(image, MenuLeft, MenuTop, MenuWidth, MenuHeight) > 300
           && GoldIn(image, ExitX - 35, ExitY - 15, 70, 30) > 100;
}

} // namespace testenv
