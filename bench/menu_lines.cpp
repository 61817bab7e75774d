// The menu's text lines: building a full page of 25 lines from its layout
// strings, one hover pass over them, and drawing them glyph by glyph from the
// shipped font set on the machine's GL (llvmpipe under Xvfb).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "framework/qv_engine.h"
#include "framework/u_Encrypt.h"
#include "framework/u_surface.h"
#include "platform/d3d/gl_api.h"
#include "platform/rtl/rtl_files.h"
#include "support/render_test_device.h"
#include "ui/u_MenuKit.h"
#include "ui/u_Variables.h"

namespace {

// 25 lines of 24 characters in fonts 1 and 3, centred, 20 design units apart.
void BuildPage(TMenuKit& menu)
{
    menu.ClearLines();
    std::string x, y, properties;
    for (int n = 1; n <= MaxLines; ++n) {
        Lines[n].Caption = "MENU LINE " + std::to_string(n) + " OF THE PAGE";
        Lines[n].Spacing = -3;
        const std::string line = std::to_string(n);
        x += line + (n % 2 ? "-10," : "-30,");
        y += line + (n < 3 ? "0" : "") + std::to_string(20 * n + 40) + ",";
        properties += (n < 10 ? "0" : "") + line + "11A0101,";
    }
    menu.LayoutLinesX(x);
    menu.LayoutLinesY(y);
    menu.SetLineProperties(properties);
}

struct Rig {
    Rig() : device(800, 600)
    {
        if (!device.Error().empty())
            return;
        if (!Encrypt)
            Encrypt = new TEncrypt();
        rtl::SetDataFolder(STACKVALE_DATAS_DIR);
        device.Attach(engine);
        engine.Width = 800;
        engine.Height = 600;
        engine.ElapsedTime = 0.016f;
        engine.Sprites = std::make_unique<TQVSpriteEngine>();
        engine.Sprites->Init(device.Device);
        ScaleX = ScaleY = 1.0f;
        FontSetCount = 1;
        ready = menu.LoadFontSet(0);
        MenuPage = 1;
    }
    ~Rig()
    {
        FontTexture = TQVTexture();
        engine.Sprites.reset();
        Engine = nullptr;
    }
    RenderTestDevice device;
    TQVEngine engine;
    TMenuKit menu;
    bool ready = false;
};

void BM_BuildPage(benchmark::State& state)
{
    Rig rig;
    if (!rig.ready) {
        state.SkipWithError("no device or font set");
        return;
    }
    for (auto _ : state) {
        BuildPage(rig.menu);
        benchmark::DoNotOptimize(Lines[25].X);
    }
}
BENCHMARK(BM_BuildPage);

void BM_HoverPass(benchmark::State& state)
{
    Rig rig;
    if (!rig.ready) {
        state.SkipWithError("no device or font set");
        return;
    }
    BuildPage(rig.menu);
    int frame = 0;
    for (auto _ : state) {
        // The pointer sweeps down the page: lines are entered and left.
        MouseState.X = 400;
        MouseState.Y = (frame++ * 7) % 600;
        rig.menu.UpdateLineHover();
        rig.menu.HandleLineClick();
        benchmark::DoNotOptimize(HoveredLine);
    }
}
BENCHMARK(BM_HoverPass);

// A frame of 25 lines (about 550 glyph sprites), waiting until GL has drawn it.
void BM_DrawPage(benchmark::State& state)
{
    Rig rig;
    if (!rig.ready) {
        state.SkipWithError("no device or font set");
        return;
    }
    BuildPage(rig.menu);
    IDirect3DDevice8* d = rig.device.Device;
    for (auto _ : state) {
        d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        d->BeginScene();
        rig.engine.Sprites->BeginDraw();
        rig.menu.DrawLines();
        rig.engine.Sprites->EndDraw();
        d->EndScene();
        glFinish();
    }
}
BENCHMARK(BM_DrawPage)->Unit(benchmark::kMillisecond);

} // namespace
