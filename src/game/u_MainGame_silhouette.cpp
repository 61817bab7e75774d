// The silhouette target: which cells of the outline the placed stones cover.
#include <algorithm>
#include <cmath>

#include "framework/u_Encrypt.h"
#include "game/u_GameState.h"
#include "game/u_MainGame.h"
#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_strings.h"
#include "ui/u_Variables.h"

namespace {

constexpr const char* SilhouetteFileName = "StSil.txt";

// The target window within the grid (a window the target file gives is
// checked by its reader; this keeps the grids safe whatever set it).
struct TWindow {
    int XLow, XHigh, YLow, YHigh;
    bool Inside(int x, int y) const { return x >= XLow && x <= XHigh && y >= YLow && y <= YHigh; }
};

TWindow TargetWindow()
{
    return {std::max<int>(GridXLow, GridXMin), std::min<int>(GridXHigh, GridXMax), std::max<int>(GridYLow, GridYMin),
            std::min<int>(GridYHigh, GridYMax)};
}

// The shape of a placed stone's kind; null when the kind or its shape has
// no entry in the table (the stone then covers nothing).
const TShapeSilhouette* ShapeOfKind(int kind)
{
    if (kind < 1 || kind > MaxKinds)
        return nullptr;
    const int h = LevelData.TargetShapeNumber[kind];
    return h >= 1 && h <= ShapeSilhouetteCount ? &ShapeSilhouette[h] : nullptr;
}

} // namespace

int TurningPosition(const D3DXMATRIX& m)
{
    const float s = RotationSin, c = RotationCos;
    const float m11 = m._11, m12 = m._12;
    // Each test that holds overrides the ones before it: a stone turned by
    // exactly 45 degrees takes the later position.
    int p = -1;
    if (m11 >= c && -s <= m12 && m12 <= s)
        p = 0;
    if (-s <= m11 && m11 <= s && m12 <= -c)
        p = 1;
    if (m11 <= -c && -s <= m12 && m11 <= s)
        p = 2;
    if (-s <= m11 && m11 <= s && m12 >= c)
        p = 3;
    return p;
}

void TMainGame::LoadStoneSilhouettes()
{
    rtl::TStringList lines;
    Encrypt->LoadStrings(SilhouetteFileName, 1, lines, static_cast<int32_t>(TextFileKey), true);
    const std::vector<TShapeSilhouette> shapes = ReadStoneSilhouettes(lines);
    ShapeSilhouette.fill(TShapeSilhouette{});
    std::copy(shapes.begin(), shapes.end(), ShapeSilhouette.begin() + 1);
    ShapeSilhouetteCount = static_cast<uint8_t>(shapes.size());
}

void TMainGame::ClearSilhouetteCoverage()
{
    const TWindow w = TargetWindow();
    for (int x = w.XLow; x <= w.XHigh; ++x)
        for (int y = w.YLow; y <= w.YHigh; ++y)
            CoverageGrid(x, y) = 0;
}

void TMainGame::CheckSilhouetteCoverage()
{
    OutsideCell = false;
    ClearSilhouetteCoverage();
    const TWindow w = TargetWindow();
    const int placed = std::clamp(PlacedCount, 0, MaxTowerStones);
    for (int i = 1; i <= placed; ++i) {
        const D3DXMATRIX& m = StoneMatrices[i];
        const int p = TurningPosition(m);
        const TShapeSilhouette* shape = ShapeOfKind(StoneSequence[i]);
        if (p < 0 || !shape)
            continue;
        const int ox = rtl::Round(m._41 - shape->OffsetX[p] - 0.5f);
        const int oy = rtl::Round(m._42 - shape->OffsetY[p] - 1.0f);
        for (int n = 1; n <= shape->CellCount; ++n) {
            const int x = shape->CellX[n][p] + ox;
            const int y = shape->CellY[n][p] + oy;
            if (w.Inside(x, y) && TargetCells(x, y) == 1)
                CoverageGrid(x, y) = TargetData.CoverageClears ? 0 : 1;
            else
                OutsideCell = true;
        }
    }
}

void TMainGame::StoreSolutionAsTarget()
{
    const float sign = LevelData.Mirror ? -1.0f : 1.0f;
    const int placed = std::clamp(PlacedCount, 0, MaxTowerStones);
    for (int i = 1; i <= placed; ++i) {
        TargetSequence[i] = StoneSequence[i];
        D3DXMATRIX m = StoneMatrices[i];
        m._41 += LevelData.RecordOffset[0] * sign;
        m._42 += LevelData.RecordOffset[1];
        m._43 += LevelData.RecordOffset[2];
        RecordStoneMatrices[i] = m;
    }
}
