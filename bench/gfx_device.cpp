// The device layer on the machine's GL (llvmpipe under Xvfb): draw calls per
// second for the game's typical batch and the cost of Present.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/d3d/gl_api.h"
#include "platform/d3d/qv_d3d8_internal.h"
#include "platform/d3d/qv_d3dx8.h"
#include "support/gl_test_window.h"

namespace {

using gltest::ModelFVF;
using gltest::TModelVertex;

// A grid of triangles (a stone-sized mesh) in managed buffers.
void MakeMesh(IDirect3DDevice8* d, uint32_t triangles, IDirect3DVertexBuffer8** vb, IDirect3DIndexBuffer8** ib)
{
    // Each grid cell gives two triangles, so side is rounded up until side * side * 2 covers the
    // request. For 200 triangles side is 10 and the fit is exact; for 500 it is 16, which gives
    // 512.
    const uint32_t side = static_cast<uint32_t>(std::ceil(std::sqrt(triangles / 2.0)));
    std::vector<TModelVertex> vertices;
    for (uint32_t y = 0; y <= side; ++y) {
        for (uint32_t x = 0; x <= side; ++x) {
            const float fx = static_cast<float>(x) / side - 0.5f, fy = static_cast<float>(y) / side - 0.5f;
            // The grid spans -0.5 to 0.5 about the origin, so it turns in place under the world
            // rotation; adding 0.5 back runs the last two values from 0 to 1 across it.
            vertices.push_back({fx, fy, 0, 0, 0, -1, 0xFFFFFFFF, fx + 0.5f, fy + 0.5f});
        }
    }
    std::vector<uint16_t> indices;
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x) {
            // Vertices lie row by row, side + 1 to a row, so c is one row on from a. With side 10,
            // the cell x 0, y 1 has a 11, b 12, c 22 and e 23. The indices are 16 bits wide, so
            // side must stay at 255 or less.
            const auto a = static_cast<uint16_t>(y * (side + 1) + x), b = static_cast<uint16_t>(a + 1);
            const auto c = static_cast<uint16_t>(a + side + 1), e = static_cast<uint16_t>(c + 1);
            // Both triangles run clockwise as seen from negative z, where the benchmark puts its
            // eye.
            indices.insert(indices.end(), {a, c, b, b, c, e});
        }
    }
    // Cuts the surplus of the rounded-up grid, so that the buffer holds just what the draw call
    // asks for: 1536 indices become 1500 for 500 triangles.
    indices.resize(triangles * 3);
    const auto vbytes = static_cast<uint32_t>(vertices.size() * sizeof(TModelVertex));
    const auto ibytes = static_cast<uint32_t>(indices.size() * 2);
    // The caller owns both buffers and releases them.
    d->CreateVertexBuffer(vbytes, D3DUSAGE_WRITEONLY, ModelFVF, D3DPOOL_MANAGED, vb);
    d->CreateIndexBuffer(ibytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, ib);
    uint8_t* p = nullptr;
    (*vb)->Lock(0, 0, &p, 0);
    std::memcpy(p, vertices.data(), vbytes);
    (*vb)->Unlock();
    (*ib)->Lock(0, 0, &p, 0);
    std::memcpy(p, indices.data(), ibytes);
    (*ib)->Unlock();
}

constexpr int DrawsPerFrame = 100;

// Textured, lit triangle lists of a few hundred triangles, a hundred draw
// calls a frame; each frame waits until GL has drawn it.
void BM_LitTexturedBatch(benchmark::State& state)
{
    gltest::TTestDevice rig(800, 600);
    IDirect3DDevice8* d = rig.Device();
    if (!d) {
        state.SkipWithError("no device");
        return;
    }
    const auto triangles = static_cast<uint32_t>(state.range(0));
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DIndexBuffer8* ib = nullptr;
    MakeMesh(d, triangles, &vb, &ib);
    IDirect3DTexture8* texture = nullptr;
    d->CreateTexture(64, 64, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
    std::vector<uint8_t> texels(64 * 64 * 4, 200);
    D3DLayer::Upload(*texture, texels.data());

    D3DXMATRIX view, proj, world;
    const D3DXVECTOR3 eye(0, 0, -3), at(0, 0, 0), up(0, 1, 0);
    // The D3DX matrix functions return the pointer they were given, so each matrix is filled
    // before SetTransform reads it.
    d->SetTransform(D3DTS_VIEW, D3DXMatrixLookAtLH(&view, &eye, &at, &up));
    d->SetTransform(D3DTS_PROJECTION, D3DXMatrixPerspectiveFovLH(&proj, 0.8f, 1.33f, 1, 100));
    D3DLIGHT8 light;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {0, 0, 1};
    d->SetLight(0, &light);
    d->LightEnable(0, 1);
    D3DMATERIAL8 material;
    material.Diffuse = material.Ambient = {1, 1, 1, 1};
    d->SetMaterial(&material);
    d->SetTexture(0, texture);
    d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    d->SetVertexShader(ModelFVF);
    d->SetStreamSource(0, vb, sizeof(TModelVertex));
    d->SetIndices(ib, 0);
    D3DVERTEXBUFFER_DESC vbDesc;
    vb->GetDesc(&vbDesc);
    // MakeMesh does not hand back its vertex count, so it is worked out from the buffer's size:
    // 121 for 200 triangles.
    const uint32_t vertexCount = vbDesc.Size / sizeof(TModelVertex);
    float angle = 0;
    for (auto _ : state) {
        for (int i = 0; i < DrawsPerFrame; ++i) {
            angle += 0.01f;
            // A new angle for each draw makes every call carry a changed world matrix, so that
            // cost is part of the figure.
            d->SetTransform(D3DTS_WORLD, D3DXMatrixRotationY(&world, angle));
            d->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, vertexCount, 0, triangles);
        }
        // Without this wait the timing could end while draws are still queued.
        glFinish();
    }
    const double draws = static_cast<double>(state.iterations()) * DrawsPerFrame;
    state.counters["draws/s"] = benchmark::Counter(draws, benchmark::Counter::kIsRate);
    state.counters["triangles/s"] = benchmark::Counter(draws * triangles, benchmark::Counter::kIsRate);
    // Unbinds the texture before its release, so stage 0 no longer refers to it.
    d->SetTexture(0, nullptr);
    texture->Release();
    vb->Release();
    ib->Release();
}

// Present of a cleared back buffer into a window of the same size: its own
// cost, presented at once rather than paced to the display.
void BM_Present(benchmark::State& state)
{
    const auto width = static_cast<uint32_t>(state.range(0)), height = static_cast<uint32_t>(state.range(1));
    gltest::TTestDevice rig(width, height);
    IDirect3DDevice8* d = rig.Device();
    D3DPRESENT_PARAMETERS pp = gltest::WindowedParameters(rig.Window(), width, height);
    pp.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    // The interval takes effect through Reset, as the rig made its device before pp was filled.
    // The null test comes first because Reset is called through d.
    if (!d || FAILED(d->Reset(&pp))) {
        state.SkipWithError("no device");
        return;
    }
    for (auto _ : state) {
        d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040, 1.0f, 0);
        d->Present(nullptr, nullptr, nullptr, nullptr);
        glFinish();
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

// Wall time is used because llvmpipe rasterises on worker threads, whose work the calling thread's
// CPU time would miss.
BENCHMARK(BM_LitTexturedBatch)->Arg(200)->Arg(500)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Present)->Args({800, 600})->Args({1024, 768})->UseRealTime()->Unit(benchmark::kMillisecond);
