#include "support/menu_screen.h"

namespace testenv {

int GoldIn(const TScreenImage& image, int left, int top, int w, int h)
{
    int count = 0;
    for (int j = top; j < top + h; ++j)
        for (int i = left; i < left + w; ++i) {
            const uint32_t p = image.At(i, j);
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (r > 150 && g > 100 && b < 90 && r - b > 100)
                ++count;
        }
    return count;
}

bool ShowsMainMenu(const TScreenImage& image)
{
    return GoldIn(image, MenuLeft, MenuTop, MenuWidth, MenuHeight) > 300
           && GoldIn(image, ExitX - 35, ExitY - 15, 70, 30) > 100;
}

} // namespace testenv
