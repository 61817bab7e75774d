/*
 * Builds the bodies and runs the time for the physics tests. A box is written as collision bytes
 * and read back through a stream into a TPXCollision, whose handle makes the TPXBody; the floor
 * takes the same path with mass 0. Time then passes in fixed frames.
 */
#include "physics_scene.h"

#include "col_writer.h"

#include <cmath>

namespace testphysics {

namespace {

std::unique_ptr<rtl::TStream> StreamOf(const std::string& bytes)
{
    auto stream = std::make_unique<rtl::TMemoryStream>();
    stream->Write(bytes.data(), bytes.size());
    // Writing leaves the position at the end, where a reader would find nothing.
    stream->SetPosition(0);
    return stream;
}

} // namespace

D3DXMATRIX At(float x, float y, float z)
{
    return colwriter::Translation(x, y, z);
}

D3DXMATRIX TurnedZ(float angle, float x, float y, float z)
{
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, angle);
    // Row vectors: the left matrix acts first. Swapped, the position would swing around the
    // origin.
    return turn * At(x, y, z);
}

std::unique_ptr<TPXCollision> CollisionOf(TPXWorld& world, const std::string& bytes)
{
    return TPXCollision::CreateFromStream(world.GetNewtonWorld(), StreamOf(bytes));
}

std::unique_ptr<TPXBody> BoxBody(TPXWorld& world, float sx, float sy, float sz, float mass, const D3DXMATRIX& pose,
                                 TPXBodyEvent* event)
{
    colwriter::ColWriter writer;
    writer.Box(sx, sy, sz);
    auto collision = CollisionOf(world, writer.Bytes());
    auto body = std::make_unique<TPXBody>(world.GetNewtonWorld(), collision->GetHandle());
    if (event)
        body->SetEvent(event);
    // The mass also serves as all three moments of inertia.
    body->SetMassMatrix(mass, mass, mass, mass);
    body->SetMatrix(pose);
    return body;
}

std::unique_ptr<TPXBody> Floor(TPXWorld& world, float top, TPXBodyEvent* event)
{
    return BoxBody(world, 40, 1, 40, 0, At(0, top - 0.5f, 0), event);
}

void Simulate(TPXWorld& world, float seconds)
{
    // Rounded, since truncating a product just below a whole number would lose a frame.
    int frames = static_cast<int>(std::lround(seconds * 60.0f));
    for (int i = 0; i < frames; ++i)
        world.Update(1.0f / 60.0f);
}

} // namespace testphysics
