#pragma once
// Lettering with FreeType: a line of text rendered into a coverage mask and
// laid onto a canvas with a gradient fill, an outline and a soft shadow.
#include <string>
#include <vector>

#include "canvas.h"

// The file of the font a fontconfig pattern ("DejaVu Sans:bold") names.
std::string FontFile(const std::string& family);
// A coverage mask of w x h grown by radius pixels (an outline).
std::vector<float> Dilate(const std::vector<float>& mask, int w, int h, float radius);
// A coverage mask of w x h blurred by a box of 2 radius + 1 pixels.
std::vector<float> BoxBlur(const std::vector<float>& mask, int w, int h, int radius);

struct TextStyle {
    std::string family = "DejaVu Sans:bold"; // a fontconfig pattern
    int pixelHeight = 32;
    Colour top = Rgb(0xFFFFFF);    // fill at the top of the letters
    Colour bottom = Rgb(0xC8C8C8); // fill at the baseline
    Colour outline = Rgb(0x000000, 0.85f);
    float outlineWidth = 2.0f;
    Colour shadow = Rgb(0x000000, 0.6f);
    float shadowOffset = 3.0f;
    float shadowBlur = 4.0f;
    float tracking = 0.0f; // extra pixels between letters
};

class Lettering {
public:
    Lettering();
    ~Lettering();
    Lettering(const Lettering&) = delete;
    Lettering& operator=(const Lettering&) = delete;

    // Draws the text centred on x with its baseline at y.
    void DrawCentred(Canvas& canvas, const std::string& text, float x, float baseline, const TextStyle& style);

private:
    struct Mask {
        int width = 0, height = 0, ascent = 0;
        std::vector<float> coverage;
    };
    Mask Render(const std::string& text, const TextStyle& style);
    void* FaceFor(const std::string& family, int pixelHeight);

    void* library_ = nullptr;
    std::vector<std::pair<std::string, void*>> faces_;
};
