/*
 * Turns a decoded 3DS model into a tree of drawable, animated objects. Loading parses the data
 * into a T3DModel; Build then copies the tracks, links the tree, computes the matrices of the
 * first pose, uses them to bring the vertices into their objects' own frames, and finally fills
 * the device buffers and measures the bounds. Those steps depend on each other in that order.
 * Afterwards Animate changes the objects' positions, turns and scales but not their matrices, so
 * UpdateHierarchy, directly or through SetWorldMatrix, must run before Render shows the new pose.
 */
#include "framework/u_qvmodel.h"

#include "framework/qv_engine.h"
#include "framework/u_Encrypt.h"
#include "framework/u_helperfunctions.h"
#include "platform/rtl/rtl_strings.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// AnimPos counts the animation from 0 to 1, so this rate is divided by the frame range: 100 frames
// last 4 seconds at speed 1.
constexpr float FramesPerSecond = 25.0f;
constexpr float SampleInterval = 0.02f; // seconds of engine time between poses

D3DXVECTOR3 Transformed(const TModelVertex& v, const D3DXMATRIX& m)
{
    const D3DXVECTOR3 p(v.X, v.Y, v.Z);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &p, &m);
    return out;
}

TBoxCorners BoxCorners(const D3DXVECTOR3& lo, const D3DXVECTOR3& hi)
{
    // Corners 0 to 3 run round the face at the low y, and 4 to 7 round the high one in the same
    // order, so corner i + 4 lies straight above corner i. Corner 0 is lo and corner 6 is hi.
    return {D3DXVECTOR3(lo.x, lo.y, lo.z), D3DXVECTOR3(hi.x, lo.y, lo.z), D3DXVECTOR3(hi.x, lo.y, hi.z),
            D3DXVECTOR3(lo.x, lo.y, hi.z), D3DXVECTOR3(lo.x, hi.y, lo.z), D3DXVECTOR3(hi.x, hi.y, lo.z),
            D3DXVECTOR3(hi.x, hi.y, hi.z), D3DXVECTOR3(lo.x, hi.y, hi.z)};
}

// Grows the box to hold p. Started from an inside-out box, with lo at the largest float and hi at
// its negative, the first point sets both ends.
void Widen(D3DXVECTOR3& lo, D3DXVECTOR3& hi, const D3DXVECTOR3& p)
{
    lo = D3DXVECTOR3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
    hi = D3DXVECTOR3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
}

D3DXVECTOR3 VectorOf(const T3DVectorKey& key)
{
    return {key.X, key.Y, key.Z};
}

D3DXVECTOR3 Lerp(const T3DVectorKey& a, const T3DVectorKey& b, float s)
{
    // s is not clamped; 0.25 between 10 and 20 gives 12.5.
    return {a.X + (b.X - a.X) * s, a.Y + (b.Y - a.Y) * s, a.Z + (b.Z - a.Z) * s};
}

// The fractional part, with the sign of the value.
float Frac(float value)
{
    return value - std::trunc(value);
}

// Null when there is no engine, which CreateBuffers takes as the sign to keep the geometry in
// memory alone.
IDirect3DDevice8* Device()
{
    return Engine ? static_cast<IDirect3DDevice8*>(Engine->Device) : nullptr;
}

// Blended by the texels' alpha; texels of alpha 0 are not drawn at all.
void BeginAlphaBlend(IDirect3DDevice8* device)
{
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRS_ALPHAREF, 1);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
}

void EndAlphaBlend(IDirect3DDevice8* device)
{
    // Turns off the two switches only; the blend factors and the alpha reference stay as
    // BeginAlphaBlend left them.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
}

} // namespace

TQVSingleObject::~TQVSingleObject()
{
    ReleaseBuffers();
}

// Drops the device's copies. Vertices and Indices stay, so CreateBuffers can fill new buffers from
// them.
void TQVSingleObject::ReleaseBuffers()
{
    VertexBuffer.Reset();
    IndexBuffer.Reset();
}

// Draws with the WorldMatrix of the last UpdateHierarchy. With UseTexture or UseMaterial off, the
// texture or material already on the device stays in force, so a caller can set its own
// beforehand.
void TQVSingleObject::Render(bool UseTexture, bool UseMaterial, bool AlphaBlend)
{
    if (!VertexBuffer)
        return; // an object without triangles
    IDirect3DDevice8* device = Device();
    if (UseMaterial)
        device->SetMaterial(&Material);
    if (UseTexture)
        device->SetTexture(0, Texture.Texture.get());
    // Takes the diffuse colour from the material set on the device instead of from the vertices.
    device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
    if (AlphaBlend)
        BeginAlphaBlend(device);
    device->SetTransform(D3DTS_WORLD, &WorldMatrix);
    device->SetVertexShader(FVF_MODELVERTEX);
    device->SetStreamSource(0, VertexBuffer, sizeof(TModelVertex));
    device->SetIndices(IndexBuffer, 0);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, static_cast<uint32_t>(NumVertices), 0,
                                 static_cast<uint32_t>(NumIndices / 3));
    if (AlphaBlend)
        EndAlphaBlend(device);
}

TQVModel::TQVModel()
{
    D3DXMatrixIdentity(&World);
}

// Decodes the file in memory before parsing, since the chunk reader needs plain 3DS data. With
// UseName the key passed in is only the input from which KeyFromName derives the real one. As the
// stream is given, FileName serves Load for the messages alone.
HRESULT TQVModel::LoadFromFile(const std::string& FileName, uint8_t Mode, int32_t Key, bool UseName, bool MirrorU)
{
    rtl::TMemoryStream stream;
    stream.LoadFromFile(FileName);
    const TEncrypt scrambler;
    if (UseName)
        Key = scrambler.KeyFromName(FileName, Key, false);
    scrambler.DecodeStream(stream, Mode, Key);
    return Load(FileName, &stream, MirrorU);
}

HRESULT TQVModel::LoadFromStream(rtl::TStream& Stream, bool MirrorU)
{
    // With an empty name the loader's messages speak of "model data".
    return Load("", &Stream, MirrorU);
}

HRESULT TQVModel::Load(const std::string& FileName, rtl::TStream* Stream, bool MirrorU)
{
    // Checked before parsing, to spare reading a file that Build would turn away; Build repeats
    // the test for callers that hand it a T3DModel directly.
    if (Loaded) {
        loadError_ = FileName + ": a model is loaded already";
        return E_FAIL;
    }
    T3DModel model;
    T3DSLoader loader;
    if (!loader.LoadModel(model, FileName, Stream)) {
        loadError_ = loader.ErrorText();
        return E_FAIL;
    }
    const HRESULT result = Build(model, MirrorU);
    // Build does not know the name, so it is put in front here. The loader's own messages carry it
    // already.
    if (FAILED(result) && !FileName.empty())
        loadError_ = FileName + ": " + loadError_;
    return result;
}

// Loaded becomes true only after the buffers are made, so a model that failed to build is neither
// drawn nor animated.
HRESULT TQVModel::Build(const T3DModel& Model, bool MirrorU)
{
    if (Loaded) {
        loadError_ = "a model is loaded already";
        return E_FAIL;
    }
    loadError_.clear();
    Objects.clear();
    Tree = TObjectTree{};
    size_t vertexCount = 0;
    for (const T3DObject& o : Model.Objects)
        vertexCount += o.Verts.size();
    // MeasureBounds divides by the number of vertices, so a model without vertices must not get
    // that far.
    if (vertexCount == 0) {
        loadError_ = "the model has no vertices";
        return E_FAIL;
    }

    ObjectCount = static_cast<int32_t>(Model.Objects.size());
    for (int32_t i = 0; i < ObjectCount; ++i) {
        const T3DObject& source = Model.Objects[i];
        auto object = std::make_unique<TQVSingleObject>();
        object->Name = source.Name;
        object->Index = i;
        object->ParentId = source.ParentId;
        object->PosKeys = source.PosKeys;
        object->RotKeys = source.RotKeys;
        object->ScaleKeys = source.ScaleKeys;
        // The first key of each track is the pose; a track without keys
        // leaves the identity (a scale of 0 would make the pose singular).
        if (!source.PosKeys.empty())
            object->Position = VectorOf(source.PosKeys[0]);
        if (!source.ScaleKeys.empty())
            object->Scale = VectorOf(source.ScaleKeys[0]);
        if (!source.RotKeys.empty())
            object->Rotation = source.RotKeys[0].Accumulated;
        Objects.push_back(std::move(object));
    }
    // The depth limit bounds the recursion of UpdateNodeMatrix and BuildNodeGeometry, so it has to
    // be tested before either runs. The tree points into Objects, which is why both are emptied
    // together.
    if (!BuildObjectTree()) {
        loadError_ = "the objects hang more than " + std::to_string(MaxTreeDepth) + " levels deep";
        Objects.clear();
        Tree = TObjectTree{};
        return E_FAIL;
    }
    // Gives the objects the world matrices of their first pose; BuildNodeGeometry inverts them and
    // MeasureBounds measures with them.
    UpdateHierarchy();
    // Starts below the root, because the root has no object and BuildNodeGeometry needs one.
    for (const auto& child : Tree.Children) {
        const HRESULT result = BuildNodeGeometry(*child, Model, MirrorU);
        if (FAILED(result)) {
            Objects.clear();
            Tree = TObjectTree{};
            return result;
        }
    }
    const HRESULT result = CreateBuffers();
    if (FAILED(result)) {
        loadError_ = "the model's buffers cannot be made";
        return result;
    }
    Loaded = true;
    SegmentStart = AnimStart = Model.AnimStart;
    SegmentEnd = AnimEnd = Model.AnimEnd;
    MeasureBounds();
    return S_OK;
}

// Objects come in the keyframer's depth-first order: an object hangs under
// the one before it unless its parent lies further back, in which case it
// hangs under that ancestor (or the root when there is none).
bool TQVModel::BuildObjectTree()
{
    // The node added last. AddTreeNode takes it by reference and moves it on to the new node.
    TObjectTree* current = &Tree;
    for (auto& object : Objects) {
        AddTreeNode(current, *object);
        int depth = 0; // of the new node below the root
        // Stops one step beyond the limit, so the walk stays short however long the chain is.
        for (const TObjectTree* node = current; node->Parent != nullptr && depth <= MaxTreeDepth; node = node->Parent)
            ++depth;
        if (depth > MaxTreeDepth)
            return false;
    }
    return true;
}

void TQVModel::AddTreeNode(TObjectTree*& current, TQVSingleObject& object)
{
    // A parent right before the object is current itself, so only numbers further back need a
    // search. With the parents -1, 0, 1, 0, object 2 goes under 1, while for object 3 the test 0
    // <= 1 holds and the walk leads from node 2 up to node 0.
    if (object.ParentId <= object.Index - 2)
        current = FindTreeAncestor(current, object.ParentId);
    auto node = std::make_unique<TObjectTree>();
    node->Object = &object;
    node->Id = object.Index;
    node->Parent = current;
    current->Children.push_back(std::move(node));
    // The node lives on the heap, so this pointer survives the growth of Children.
    current = current->Children.back().get();
}

TObjectTree* TQVModel::FindTreeAncestor(TObjectTree* node, int32_t id)
{
    // Looks at the node itself and its ancestors only; a number found elsewhere in the tree, or
    // nowhere, leads to the root.
    while (node && node->Id != id)
        node = node->Parent;
    return node ? node : &Tree;
}

void TQVModel::UpdateHierarchy()
{
    UpdateNodeMatrix(Tree, World);
}

void TQVModel::UpdateNodeMatrix(TObjectTree& node, const D3DXMATRIX& parent)
{
    const D3DXMATRIX* passed = &parent;
    if (TQVSingleObject* object = node.Object) {
        // Local pose times the parent's matrix: with row vectors a point is placed by its own pose
        // first and by the parent's after that. The root has no object and hands World on
        // unchanged, so a change of World reaches the whole tree.
        MatrixFromPose(object->Position, object->Rotation, object->Scale, object->LocalMatrix);
        D3DXMatrixMultiply(&object->WorldMatrix, &object->LocalMatrix, &parent);
        passed = &object->WorldMatrix;
    }
    for (const auto& child : node.Children)
        UpdateNodeMatrix(*child, *passed);
}

// The object's vertices in its own frame, its triangles and its normals.
HRESULT TQVModel::BuildNodeGeometry(const TObjectTree& node, const T3DModel& model, bool mirrorU)
{
    TQVSingleObject& object = *node.Object;
    const T3DObject& source = model.Objects[static_cast<size_t>(object.Index)];

    // White unless the object names an existing material. Bytes become shares of one: 51 gives 0.2
    // and 255 gives 1.
    D3DCOLORVALUE colour{1, 1, 1, 1};
    if (source.MaterialID >= 0 && static_cast<size_t>(source.MaterialID) < model.Materials.size()) {
        const auto& rgb = model.Materials[static_cast<size_t>(source.MaterialID)].Color;
        colour = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1};
    }
    object.Material = D3DMATERIAL8{};
    object.Material.Diffuse = colour;
    object.Material.Ambient = colour;

    object.NumVertices = static_cast<int32_t>(source.Verts.size());
    object.NumIndices = static_cast<int32_t>(source.Faces.size() * 3);
    object.Indices.clear();
    for (const auto& face : source.Faces) {
        for (int32_t index : face) {
            // The loader does not compare corners with the vertex count. Past this test an index
            // can be used on Vertices without a further check, as the normals below do.
            if (index < 0 || index >= object.NumVertices) {
                loadError_ = "object " + rtl::QuotedValue(source.Name) + " names vertex " + std::to_string(index)
                             + " of " + std::to_string(object.NumVertices);
                return E_FAIL;
            }
            object.Indices.push_back(static_cast<uint16_t>(index));
        }
    }

    D3DXMATRIX inverse;
    // The file gives the vertices already placed in the first pose, so the pose has to be taken
    // out again before WorldMatrix can put it back at drawing time. An object without vertices is
    // not tested, so a scale of 0 there does not stop the load.
    if (object.NumVertices > 0 && !D3DXMatrixInverse(&inverse, nullptr, &object.WorldMatrix)) {
        loadError_ = "object " + rtl::QuotedValue(source.Name) + " has a pose that cannot be undone (a scale of 0)";
        return E_FAIL;
    }
    object.Vertices.assign(source.Verts.size(), TModelVertex{});
    for (size_t v = 0; v < source.Verts.size(); ++v) {
        const D3DXVECTOR3 p(source.Verts[v][0], source.Verts[v][1], source.Verts[v][2]);
        D3DXVECTOR3 local;
        D3DXVec3TransformCoord(&local, &p, &inverse);
        TModelVertex& vertex = object.Vertices[v];
        // The pivot becomes the origin of the object's frame. With an object moved to x = 10 and a
        // pivot of 0.5, a file vertex at x = 12 becomes 2 and then 1.5.
        vertex.X = local.x - source.Pivot[0];
        vertex.Y = local.y - source.Pivot[1];
        vertex.Z = local.z - source.Pivot[2];
        // Vertices beyond the texture list keep their default coordinates. V is turned upside
        // down, 0.25 to 0.75, and U likewise when mirrorU is set.
        if (v < source.TexVerts.size()) {
            vertex.U = mirrorU ? 1.0f - source.TexVerts[v][0] : source.TexVerts[v][0];
            vertex.V = 1.0f - source.TexVerts[v][1];
        }
    }

    // Each vertex takes the mean of the normals of the triangles using it.
    std::vector<D3DXVECTOR3> sums(object.Vertices.size(), D3DXVECTOR3(0, 0, 0));
    // Corners that share a vertex index share a normal, which smooths the surface there; an edge
    // stays hard where the file repeats the vertex.
    for (size_t i = 0; i + 2 < object.Indices.size(); i += 3) {
        const uint16_t a = object.Indices[i], b = object.Indices[i + 1], c = object.Indices[i + 2];
        auto at = [&](uint16_t k) {
            const TModelVertex& q = object.Vertices[k];
            return D3DXVECTOR3(q.X, q.Y, q.Z);
        };
        D3DXVECTOR3 normal, edgeCB = at(c) - at(b), edgeAB = at(a) - at(b);
        D3DXVec3Cross(&normal, &edgeCB, &edgeAB);
        // Brought to length 1 before summing, so a large triangle weighs no more than a small one.
        D3DXVec3Normalize(&normal, &normal);
        sums[a] = sums[a] + normal;
        // A triangle that names a vertex twice still counts once for it.
        if (b != a)
            sums[b] = sums[b] + normal;
        if (c != a && c != b)
            sums[c] = sums[c] + normal;
    }
    for (size_t v = 0; v < sums.size(); ++v) {
        D3DXVECTOR3 normal;
        // The sum points the same way as the mean, so bringing it to length 1 replaces the
        // division by the number of triangles.
        D3DXVec3Normalize(&normal, &sums[v]);
        object.Vertices[v].NX = normal.x;
        object.Vertices[v].NY = normal.y;
        object.Vertices[v].NZ = normal.z;
    }

    // The children's world matrices are known already, so the order within the tree does not
    // matter here. The first failure ends the walk, and Build drops the objects.
    for (const auto& child : node.Children) {
        const HRESULT result = BuildNodeGeometry(*child, model, mirrorU);
        if (FAILED(result))
            return result;
    }
    return S_OK;
}

HRESULT TQVModel::CreateBuffers()
{
    IDirect3DDevice8* device = Device();
    // Without a device (the game rules run headless) only the processor's
    // copy of the geometry is kept.
    if (!device)
        return S_OK;
    for (auto& object : Objects) {
        // Lets go of earlier buffers first, so a repeated call replaces them.
        object->ReleaseBuffers();
        // Render takes the missing vertex buffer as the sign to leave such an object out.
        if (object->Indices.empty())
            continue; // nothing to draw
        const auto vertexBytes = static_cast<uint32_t>(object->Vertices.size() * sizeof(TModelVertex));
        const auto indexBytes = static_cast<uint32_t>(object->Indices.size() * sizeof(uint16_t));
        uint8_t* data = nullptr;
        // Managed buffers are restored by Direct3D after a lost device. They are write-only
        // because reading is done from Vertices and Indices.
        HRESULT result = device->CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, FVF_MODELVERTEX, D3DPOOL_MANAGED,
                                                    object->VertexBuffer.Put());
        if (FAILED(result))
            return result;
        // Offset 0 and size 0 lock the whole buffer.
        if (FAILED(result = object->VertexBuffer->Lock(0, 0, &data, 0)))
            return result;
        std::memcpy(data, object->Vertices.data(), vertexBytes);
        object->VertexBuffer->Unlock();
        // The 16-bit format has to match the uint16_t elements of Indices, which are copied as
        // they are.
        result = device->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                           object->IndexBuffer.Put());
        if (FAILED(result))
            return result;
        if (FAILED(result = object->IndexBuffer->Lock(0, 0, &data, 0)))
            return result;
        std::memcpy(data, object->Indices.data(), indexBytes);
        object->IndexBuffer->Unlock();
    }
    return S_OK;
}

// Object boxes in world space, the model box around them, and the centre
// and radius of all vertices in their objects' own frames.
void TQVModel::MeasureBounds()
{
    const float far = std::numeric_limits<float>::max();
    D3DXVECTOR3 modelLo(far, far, far), modelHi(-far, -far, -far);
    D3DXVECTOR3 sum(0, 0, 0);
    size_t count = 0;
    for (auto& object : Objects) {
        // An empty object would still have its inside-out box, whose corners at the largest float
        // would blow up the model's box.
        if (object->Vertices.empty())
            continue;
        D3DXVECTOR3 lo(far, far, far), hi(-far, -far, -far);
        for (const TModelVertex& v : object->Vertices) {
            // The boxes follow the pose and World at the time of the call. Animate and
            // SetWorldMatrix do not measure again, so the boxes keep describing the pose the model
            // was built in.
            Widen(lo, hi, Transformed(v, object->WorldMatrix));
            sum = sum + D3DXVECTOR3(v.X, v.Y, v.Z);
            ++count;
        }
        object->Corners = BoxCorners(lo, hi);
        for (const D3DXVECTOR3& corner : object->Corners)
            Widen(modelLo, modelHi, corner);
    }
    Corners = BoxCorners(modelLo, modelHi);
    Extent = D3DXVECTOR3(std::fabs(modelHi.x - modelLo.x), std::fabs(modelHi.y - modelLo.y),
                         std::fabs(modelHi.z - modelLo.z));
    // count is above 0 here, because Build refuses a model without vertices.
    Centre = sum * (1.0f / static_cast<float>(count));
    Radius = 0;
    // A second pass, since the distances need the finished centre.
    for (const auto& object : Objects) {
        for (const TModelVertex& v : object->Vertices) {
            const D3DXVECTOR3 d = D3DXVECTOR3(v.X, v.Y, v.Z) - Centre;
            Radius = std::max(Radius, D3DXVec3Length(&d));
        }
    }
}

void TQVModel::Render(bool UseTexture, bool UseMaterial, bool AlphaBlend)
{
    if (!Loaded)
        return;
    IDirect3DDevice8* device = Device();
    if (AlphaBlend)
        BeginAlphaBlend(device);
    // Blending is switched once round the whole model. The objects get false, as otherwise the
    // first one would turn it off for those after it.
    for (auto& object : Objects)
        object->Render(UseTexture, UseMaterial, false);
    if (AlphaBlend)
        EndAlphaBlend(device);
}

void TQVModel::SetWorldMatrix(const D3DXMATRIX& M)
{
    World = M;
    // With row vectors the fourth row holds the translation.
    Position = D3DXVECTOR3(M._41, M._42, M._43);
    // Reads the diagonal as the scale, which holds for a matrix that scales and moves without
    // turning.
    ScaledSize = D3DXVECTOR3(Extent.x * M._11, Extent.y * M._22, Extent.z * M._33);
    // The three axes are the columns of the upper 3 x 3 part, not its rows.
    AxisZ = D3DXVECTOR3(M._13, M._23, M._33);
    AxisY = D3DXVECTOR3(M._12, M._22, M._32);
    AxisX = D3DXVECTOR3(M._11, M._21, M._31);
    if (Engine && Engine->Device)
        Engine->Device->SetTransform(D3DTS_WORLD, &World);
    // Must follow the assignment of World, from which the objects' matrices are computed. It also
    // brings in poses that Animate has sampled since.
    UpdateHierarchy();
}

void TQVModel::Animate(float Speed, bool Force)
{
    // Equal ends mean no animation, and the division below would be by zero.
    if (!Loaded || AnimEnd == AnimStart)
        return;
    // With 100 frames, speed 1 and 0.02 seconds elapsed, the position grows by 0.02 * 25 / 100 =
    // 0.005. Engine must exist, even for the call with speed 0 from SetAnimFrame.
    AnimPos += Engine->ElapsedTime * (FramesPerSecond / (AnimEnd - AnimStart)) * Speed;
    // Wraps backward play: -0.25 becomes 0.75. A whole -1 becomes exactly 1, which the next test
    // brings to 0, so the two tests must stay in this order.
    if (AnimPos < 0)
        AnimPos = Frac(AnimPos) + 1;
    if (AnimPos >= 1)
        AnimPos = Frac(AnimPos);
    // The position advances on each call, but the keys are sampled again only once more than 0.02
    // seconds have passed, or when forced.
    if (LastSampleTime + SampleInterval < Engine->Time || Force) {
        SampleAnimation(AnimStart + (AnimEnd - AnimStart) * AnimPos);
        LastSampleTime = Engine->Time;
    }
}

// Frame picks the pair of keys while AnimPos gives the share between them, so both must stand for
// the same moment; Animate computes the one from the other.
void TQVModel::SampleAnimation(float Frame)
{
    if (AnimEnd == AnimStart)
        return;
    const float range = AnimEnd - AnimStart;
    // The share of the way from key k - 1 to key k that AnimPos stands at,
    // for the first key k after Frame; false at or after the last key.
    auto between = [&](uint16_t before, uint16_t after, float& s) {
        // Key frames are put on the 0 to 1 scale of AnimPos. For frames 0 to 100, keys at 20 and
        // 40 and AnimPos 0.25, this gives 0.2 and 0.4, so s = 0.05 / 0.2 = 0.25.
        const float t0 = (before - AnimStart) / range;
        // The small step added when both are equal keeps the divisor from being zero.
        float t1 = (after - AnimStart) / range;
        if (t0 == t1)
            t1 = t0 + 0.00001f;
        s = (AnimPos - t0) / (t1 - t0);
    };
    auto next = [&](const auto& keys) {
        // Starts at 1 so that key k - 1 exists, which leaves 0 free to mean "none". The search
        // relies on frames rising along the track.
        for (size_t k = 1; k < keys.size(); ++k)
            if (keys[k].Frame > Frame)
                return k;
        return size_t{0};
    };
    for (auto& object : Objects) {
        float s = 0;
        // Without a following key the position is left as it is, so a track of one key keeps the
        // pose Build gave it. Scale and rotation work the same way.
        if (const size_t k = next(object->PosKeys)) {
            between(object->PosKeys[k - 1].Frame, object->PosKeys[k].Frame, s);
            object->Position = Lerp(object->PosKeys[k - 1], object->PosKeys[k], s);
        }
        if (const size_t k = next(object->ScaleKeys)) {
            between(object->ScaleKeys[k - 1].Frame, object->ScaleKeys[k].Frame, s);
            object->Scale = Lerp(object->ScaleKeys[k - 1], object->ScaleKeys[k], s);
        }
        if (const size_t k = next(object->RotKeys)) {
            between(object->RotKeys[k - 1].Frame, object->RotKeys[k].Frame, s);
            // Blends the accumulated turns, since Rotation holds just the step from the key
            // before.
            D3DXQuaternionSlerp(&object->Rotation, &object->RotKeys[k - 1].Accumulated, &object->RotKeys[k].Accumulated,
                                s);
        }
    }
}

// Jumps to a frame and samples it at once: speed 0 leaves the position as set here, and the force
// flag passes over the time test. The position still wraps in Animate, so for frames 0 to 100 a
// Frame of 125 shows frame 25, and 100 shows frame 0.
void TQVModel::SetAnimFrame(float Frame)
{
    if (AnimEnd == AnimStart)
        return;
    AnimPos = (Frame - AnimStart) / (AnimEnd - AnimStart);
    Animate(0, true);
}
