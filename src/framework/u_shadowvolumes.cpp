/*
 * Marks shadowed pixels in the stencil buffer from a model's outline, then darkens them. Build
 * places the vertices in the world, collects the outline edges of each object and turns them into
 * quads; Render draws these without changing colour or depth; DrawShadowOverlay blends one black
 * quad over the marked pixels. The order is Build and Render for each volume, then the overlay.
 * Build reads the device's view, projection and depth extent as they stand at the call, to cut the
 * volume short. Nothing here clears the stencil buffer, so counts already in it add to the new
 * ones.
 */
#include "framework/u_shadowvolumes.h"

#include "framework/qv_engine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <tuple>

namespace {

constexpr float Extrusion = 10.0f; // the light scaled in the model's space

// The members must keep the order the vertex format below demands: position with rhw, then the
// colour.
struct TOverlayVertex {
    float x, y, z, rhw;
    uint32_t colour;
};
constexpr uint32_t FVF_OVERLAYVERTEX = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    D3DXVECTOR3 out;
    D3DXVec3Cross(&out, &a, &b);
    return out;
}

// The box round what the device's depth buffer holds and the corners of the
// camera's near plane, from which every ray of a pixel starts. False when
// the device cannot tell what its depth buffer holds.
bool SceneBox(D3DXVECTOR3& lo, D3DXVECTOR3& hi)
{
    IDirect3DDevice8* device = Engine ? Engine->Device.Get() : nullptr;
    D3DVECTOR min, max;
    if (!device || FAILED(device->GetDepthExtent(&min, &max)))
        return false;
    D3DXMATRIX view, projection, viewProjection, inverse;
    device->GetTransform(D3DTS_VIEW, &view);
    device->GetTransform(D3DTS_PROJECTION, &projection);
    D3DXMatrixMultiply(&viewProjection, &view, &projection);
    if (!D3DXMatrixInverse(&inverse, nullptr, &viewProjection))
        return false;
    lo = D3DXVECTOR3(min.x, min.y, min.z);
    hi = D3DXVECTOR3(max.x, max.y, max.z);
    for (float x : {-1.0f, 1.0f}) {
        for (float y : {-1.0f, 1.0f}) {
            // Direct3D puts the near plane at depth 0 after projection, so these points taken back
            // through the inverse are its corners in world space.
            const D3DXVECTOR3 corner(x, y, 0);
            D3DXVECTOR3 p;
            D3DXVec3TransformCoord(&p, &corner, &inverse);
            lo = D3DXVECTOR3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = D3DXVECTOR3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
    }
    // One infinity or NaN among the six makes the sum infinite or NaN too, so a single test covers
    // them.
    return std::isfinite(lo.x + lo.y + lo.z + hi.x + hi.y + hi.z);
}

} // namespace

// Solves corner - t * extrusion = Plane for t along the axis. A corner at 1, an extrusion of 50
// and a plane at -4 give (1 + 4) / 50 = 0.1. Needs a chosen axis with a nonzero extrusion: Share
// tests for the first, EndOfVolume skips axes without the second.
float TShadowVolume::TVolumeEnd::Reach(const D3DXVECTOR3& corner, const D3DXVECTOR3& extrusion) const
{
    const float at[3] = {corner.x, corner.y, corner.z}, away[3] = {extrusion.x, extrusion.y, extrusion.z};
    return (at[Axis] - Plane) / away[Axis];
}

float TShadowVolume::TVolumeEnd::Share(const D3DXVECTOR3& corner, const D3DXVECTOR3& extrusion) const
{
    // A corner already past the plane has a negative reach, which becomes 0: its far corner then
    // falls on the corner itself instead of being pulled towards the light.
    return Axis < 0 ? 1.0f : std::clamp(Reach(corner, extrusion), 0.0f, 1.0f);
}

TShadowVolume::TShadowVolume(TQVModel*& Model, int32_t Mode) : VolumeMode(Mode), ModelRef(&Model)
{
    if (Mode != 1 || !Model)
        return;
    for (const auto& object : Model->Objects) {
        // Three edges of two indices per face. AddSilhouetteEdge does not check the size, so there
        // must be room even if no edge cancels.
        EdgeBuffers.emplace_back(6 * static_cast<size_t>(object->NumIndices / 3));
        EdgeCounts.push_back(0);
        placed_.emplace_back(object->Vertices.size());
    }
    WeldCorners(*Model);
}

void TShadowVolume::WeldCorners(const TQVModel& model)
{
    corners_.clear();
    weldedModel_ = &model;
    for (const auto& object : model.Objects) {
        const std::vector<TModelVertex>& vertices = object->Vertices;
        // Compared by their bits: a total order whatever the file held.
        auto position = [&](uint16_t v) {
            const TModelVertex& p = vertices[v];
            return std::make_tuple(std::bit_cast<uint32_t>(p.X), std::bit_cast<uint32_t>(p.Y),
                                   std::bit_cast<uint32_t>(p.Z));
        };
        std::vector<uint16_t> order(vertices.size());
        std::iota(order.begin(), order.end(), uint16_t{0});
        // The stable sort keeps vertices at one position in index order, so each group starts with
        // its lowest index.
        std::stable_sort(order.begin(), order.end(), [&](uint16_t a, uint16_t b) { return position(a) < position(b); });
        std::vector<uint16_t>& corner = corners_.emplace_back(vertices.size());
        for (size_t i = 0; i < order.size(); ++i) {
            const bool same = i > 0 && position(order[i]) == position(order[i - 1]);
            // The lowest index is handed down the group: with vertices 2, 5 and 9 at one position,
            // corner[5] copies corner[2] = 2, and corner[9] copies corner[5] = 2.
            corner[order[i]] = same ? corner[order[i - 1]] : order[i];
        }
    }
}

// Works by parity: an edge met a third time is stored again. The search ignores direction, but the
// stored pair keeps the direction of its face, which later sets the winding of the quad.
void TShadowVolume::AddSilhouetteEdge(std::vector<uint16_t>& Edges, int32_t& EdgeCount, uint16_t V0, uint16_t V1)
{
    for (int32_t i = 0; i < EdgeCount; ++i) {
        const uint16_t a = Edges[2 * i], b = Edges[2 * i + 1];
        if ((a == V0 && b == V1) || (a == V1 && b == V0)) {
            if (EdgeCount > 1) {
                // The last edge fills the gap, so the order is not kept: adding 2-1 to 0-1, 1-2,
                // 2-0 leaves 0-1, 2-0 and a count of 2.
                Edges[2 * i] = Edges[2 * (EdgeCount - 1)];
                Edges[2 * i + 1] = Edges[2 * (EdgeCount - 1) + 1];
            }
            --EdgeCount;
            return;
        }
    }
    Edges[2 * EdgeCount] = V0;
    Edges[2 * EdgeCount + 1] = V1;
    ++EdgeCount;
}

// The buffers hold the edges of the model they were sized for only.
bool TShadowVolume::MatchesModel(const TQVModel& model) const
{
    if (!model.Loaded || model.Objects.size() != EdgeBuffers.size())
        return false;
    for (size_t i = 0; i < EdgeBuffers.size(); ++i) {
        const TQVSingleObject& object = *model.Objects[i];
        // Build writes edges and placed vertices without further size checks, so both sizes must
        // agree for every object.
        if (EdgeBuffers[i].size() != 6 * static_cast<size_t>(object.NumIndices / 3)
            || placed_[i].size() != object.Vertices.size())
            return false;
    }
    return true;
}

// Where the volume may end: the plane across one axis just past the box
// round what the depth buffer holds and the camera's near plane. Each side
// of the volume is cut there along its own lines, so what is left of it
// inside the box is what was there before, and beyond the plane there is
// nothing it could darken.
TShadowVolume::TVolumeEnd TShadowVolume::EndOfVolume(const D3DXVECTOR3& extrusion) const
{
    TVolumeEnd end;
    D3DXVECTOR3 lo, hi;
    if (!SceneBox(lo, hi))
        return end;
    const float low[3] = {lo.x, lo.y, lo.z}, high[3] = {hi.x, hi.y, hi.z};
    const float away[3] = {extrusion.x, extrusion.y, extrusion.z};
    float best = 1.0f; // a cut that would lengthen the volume is no cut
    for (int axis = 0; axis < 3; ++axis) {
        if (away[axis] == 0)
            continue;
        // For a box from 0 to 10 the margin is 0.11. The extrusion is subtracted from the corners,
        // so a positive one needs the plane at -0.11 and a negative one at 10.11.
        const float margin = 0.01f * (high[axis] - low[axis]) + 0.01f;
        const float plane = away[axis] > 0 ? low[axis] - margin : high[axis] + margin;
        const TVolumeEnd cut{axis, plane};
        float longest = 0;
        for (size_t o = 0; o < EdgeBuffers.size(); ++o) {
            for (int32_t e = 0; e < 2 * EdgeCounts[o]; ++e)
                longest = std::max(longest, cut.Reach(placed_[o][EdgeBuffers[o][static_cast<size_t>(e)]], extrusion));
        }
        // The outline corner that needs the largest part of the extrusion decides for its axis,
        // and the axis where that part is smallest wins. If every axis needs more than 1, end
        // stays without an axis and the volume keeps its full length.
        if (longest <= best) {
            best = longest;
            end = cut;
        }
    }
    return end;
}

void TShadowVolume::Build(const D3DXVECTOR3& LightPos)
{
    // Emptied before the early returns, so a build that gives up leaves nothing to draw instead of
    // the previous volume.
    VertexCount = 0;
    for (int32_t& count : EdgeCounts)
        count = 0;
    const TQVModel* model = *ModelRef;
    if (VolumeMode != 1 || !model || !MatchesModel(*model))
        return;
    // Another model with the same sizes passes the check above, but its vertices may coincide
    // differently.
    if (model != weldedModel_)
        WeldCorners(*model);
    D3DXMATRIX inverseWorld;
    if (!D3DXMatrixInverse(&inverseWorld, nullptr, &model->World))
        return;
    D3DXVECTOR3 lightInModel;
    D3DXVec3TransformCoord(&lightInModel, &LightPos, &inverseWorld);

    // The faces turned from the light (N points inward for a face seen
    // clockwise from outside); a face without area counts as one of them.
    for (size_t o = 0; o < model->Objects.size(); ++o) {
        const TQVSingleObject& object = *model->Objects[o];
        std::vector<D3DXVECTOR3>& placed = placed_[o];
        for (size_t v = 0; v < object.Vertices.size(); ++v) {
            const D3DXVECTOR3 p(object.Vertices[v].X, object.Vertices[v].Y, object.Vertices[v].Z);
            D3DXVec3TransformCoord(&placed[v], &p, &object.WorldMatrix);
        }
        const std::vector<uint16_t>& corner = corners_[o];
        for (int32_t i = 0; i + 2 < object.NumIndices; i += 3) {
            const uint16_t i0 = corner[object.Indices[i]], i1 = corner[object.Indices[i + 1]];
            const uint16_t i2 = corner[object.Indices[i + 2]];
            // For corners (0,0,0), (0,1,0), (1,0,0) this gives (0,0,1). A light at z = -5 yields a
            // dot product of -5 and the face is skipped; at z = 5 it yields 5 and its edges are
            // added.
            const D3DXVECTOR3 normal = Cross(placed[i2] - placed[i1], placed[i1] - placed[i0]);
            const D3DXVECTOR3 toLight = LightPos - placed[i0];
            if (D3DXVec3Dot(&normal, &toLight) >= 0) {
                AddSilhouetteEdge(EdgeBuffers[o], EdgeCounts[o], i0, i1);
                AddSilhouetteEdge(EdgeBuffers[o], EdgeCounts[o], i1, i2);
                AddSilhouetteEdge(EdgeBuffers[o], EdgeCounts[o], i2, i0);
            }
        }
    }

    // With an identity World and the light at (0,5,0) the extrusion is (0,50,0), so a corner at
    // height 1 would end at -49 if uncut. One extrusion serves all corners, which keeps the sides
    // parallel.
    const D3DXVECTOR3 scaled = lightInModel * Extrusion;
    D3DXVECTOR3 extrusion;
    D3DXVec3TransformCoord(&extrusion, &scaled, &model->World);
    // Must follow the loop above, because it measures the finished edges and the placed vertices.
    const TVolumeEnd end = EndOfVolume(extrusion);
    for (size_t o = 0; o < model->Objects.size(); ++o) {
        const std::vector<uint16_t>& edges = EdgeBuffers[o];
        for (int32_t e = 0; e < EdgeCounts[o]; ++e) {
            // Whole quads only: 5333 of them fill 31998 places, and the next would pass 32000.
            if (VertexCount + 6 > MaxShadowVertices)
                return; // full: the volume keeps what it has
            const D3DXVECTOR3 a = placed_[o][edges[2 * e]], b = placed_[o][edges[2 * e + 1]];
            const D3DXVECTOR3 c = a - extrusion * end.Share(a, extrusion), d = b - extrusion * end.Share(b, extrusion);
            // Both triangles wind the same way, so the two halves of a quad count in the same
            // direction.
            for (const D3DXVECTOR3& corner : {a, b, c, b, d, c})
                Vertices[static_cast<size_t>(VertexCount++)] = corner;
        }
    }
}

void TShadowVolume::Render()
{
    IDirect3DDevice8* device = Engine->Device;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // The vertices are in world space already; another world matrix would move them twice.
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    device->SetRenderState(D3DRS_STENCILENABLE, 1);
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    device->SetRenderState(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    device->SetRenderState(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    device->SetRenderState(D3DRS_STENCILREF, 1);
    device->SetRenderState(D3DRS_STENCILMASK, 0xFFFFFFFF);
    device->SetRenderState(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    // Source times zero plus destination times one leaves the colour as it was.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    device->SetVertexShader(D3DFVF_XYZ);
    const auto triangles = static_cast<uint32_t>(VertexCount / 3);
    D3DCAPS8 caps{};
    device->GetDeviceCaps(&caps);
    if (caps.StencilCaps & D3DSTENCILCAPS_TWOSIDED) {
        // Both sides in one draw: front faces count up, back faces down.
        device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, 1);
        device->SetRenderState(D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS);
        device->SetRenderState(D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_KEEP);
        device->SetRenderState(D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_KEEP);
        // INCR and DECR wrap round, so the order of faces within the draw does not matter: with 4
        // bits, a back face first takes 0 to 15 and the front face brings it back to 0.
        device->SetRenderState(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_DECR);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        if (triangles > 0)
            device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, triangles, Vertices.data(), sizeof(D3DXVECTOR3));
        device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, 0);
    } else {
        // Culling counter-clockwise faces leaves the front faces for the counting up; the second
        // pass reverses the culling and counts down.
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        if (triangles > 0)
            device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, triangles, Vertices.data(), sizeof(D3DXVECTOR3));
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
        device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_DECR);
        if (triangles > 0)
            device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, triangles, Vertices.data(), sizeof(D3DXVECTOR3));
    }
    // These are fixed values, not the ones found on entry. The world matrix, vertex format and
    // stencil operations stay as set here.
    device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device->SetRenderState(D3DRS_STENCILENABLE, 0);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}

void DrawShadowOverlay(uint8_t Alpha)
{
    IDirect3DDevice8* device = Engine->Device;
    device->SetRenderState(D3DRS_ZENABLE, 0);
    device->SetRenderState(D3DRS_STENCILENABLE, 1);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_STENCILREF, 1);
    // The reference stands on the left: 1 <= stencil. A pixel with 0 fails, one with 1 or 3 passes
    // and is darkened once, however many volumes cover it.
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_LESSEQUAL);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    const auto w = static_cast<float>(Engine->PresentParams.BackBufferWidth);
    const auto h = static_cast<float>(Engine->PresentParams.BackBufferHeight);
    // Only the alpha byte is set, so the colour is black: 128 gives 0x80000000 and leaves about
    // half of the picture's brightness.
    const uint32_t colour = static_cast<uint32_t>(Alpha) << 24;
    // Strip order bottom left, top left, bottom right, top right is clockwise on screen, so the
    // quad survives the culling Render leaves set.
    const TOverlayVertex quad[4] = {
        {0, h, 0, 1, colour}, {0, 0, 0, 1, colour}, {w, h, 0, 1, colour}, {w, 0, 0, 1, colour}};
    device->SetVertexShader(FVF_OVERLAYVERTEX);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TOverlayVertex));
    device->SetRenderState(D3DRS_ZENABLE, 1);
    device->SetRenderState(D3DRS_STENCILENABLE, 0);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}
