#pragma once
// The program's menus as a screenshot of its window shows them (the default
// mode: a window of the design size, 800 x 600, and the default data set).
#include "support/x_input.h"

namespace testenv {

// The band of the main menu's lines, and EXIT, its last one, in window pixels.
constexpr int MenuLeft = 420, MenuTop = 10, MenuWidth = 360, MenuHeight = 60;
constexpr int ExitX = 638, ExitY = 323;

// Pixels of the menu lines' gold (with their yellow when hovered) in a
// rectangle of the image; of the green of the level page's record lines.
int GoldIn(const TScreenImage& image, int left, int top, int w, int h);
int GreenIn(const TScreenImage& image, int left, int top, int w, int h);
// The main menu: the gold letters of its first line in the band of the lines
// and of EXIT (no sky, sand or snow of a level has that colour, and no other
// page has lines at both places).
bool ShowsMainMenu(const TScreenImage& image);

} // namespace testenv
