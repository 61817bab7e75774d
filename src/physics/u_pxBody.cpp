/*
 * Wraps Newton bodies and collision shapes in objects. A body hangs a small data record on its
 * Newton body as user data; the free callbacks find the event through that record, point it at the
 * body and pass the call on. Collisions come from a binary stream holding a part count and then
 * the part records, which become Newton shapes, joined into a compound when there are several.
 * Malformed data raises EPXCollisionError. The Newton world must outlive the bodies and collisions
 * made in it.
 */
#include "physics/u_pxBody.h"

#include "platform/rtl/rtl_files.h"

#include <cstring>

namespace {

TPXBodyData* DataOf(const NewtonBody* body)
{
    return static_cast<TPXBodyData*>(NewtonBodyGetUserData(body));
}

// The event of the body, told which body it now serves; null without one.
TPXBodyEvent* EventFor(const NewtonBody* body)
{
    TPXBodyData* data = DataOf(body);
    if (!data || !data->Event)
        return nullptr;
    // Set before every call because one event object can be given to several bodies; its force
    // methods act on the body set last.
    data->Event->SetBody(data->Body);
    return data->Event;
}

} // namespace

// Replaces the force gathered so far, while AddForce adds to it. Newton applies forces only when
// they are set during its force and torque callback, so these methods belong in OnForceAndTorque.
void TPXBodyEvent::SetForce(const D3DXVECTOR3& force)
{
    NewtonBodySetForce(Body->GetNewtonBody(), &force.x);
}

void TPXBodyEvent::AddForce(const D3DXVECTOR3& force)
{
    NewtonBodyAddForce(Body->GetNewtonBody(), &force.x);
}

void TPXBodyEvent::AddTorque(const D3DXVECTOR3& torque)
{
    NewtonBodyAddTorque(Body->GetNewtonBody(), &torque.x);
}

TPXBody::TPXBody(NewtonWorld* world, NewtonCollision* collision)
{
    Handle = NewtonCreateBody(world, collision);
    // The record is owned by this body and deleted in its destructor. No callbacks are installed
    // yet; that happens in SetEvent.
    auto* data = new TPXBodyData();
    data->Body = this;
    NewtonBodySetUserData(Handle, data);
}

TPXBody::~TPXBody()
{
    // Fetched first, because the Newton body can no longer be asked once it is destroyed. The
    // event itself is not deleted here.
    TPXBodyData* data = DataOf(Handle);
    NewtonDestroyBody(NewtonBodyGetWorld(Handle), Handle); // the destructor procedure still reads data
    delete data;
    InWorld = false;
}

void TPXBody::SetEvent(TPXBodyEvent* event)
{
    // The event is not owned and must live as long as it is set. With null the callbacks stay
    // installed but find no event and do nothing.
    if (TPXBodyData* data = DataOf(Handle))
        data->Event = event;
    NewtonBodySetTransformCallback(Handle, BodyTransformCallback);
    NewtonBodySetForceAndTorqueCallback(Handle, BodyForceAndTorqueCallback);
    NewtonBodySetDestructorCallback(Handle, BodyDestructorCallback);
}

void TPXBody::SetMassMatrix(float mass, float ixx, float iyy, float izz)
{
    NewtonBodySetMassMatrix(Handle, mass, ixx, iyy, izz);
}

void TPXBody::GetMassMatrix(float& mass, float& ixx, float& iyy, float& izz) const
{
    NewtonBodyGetMassMatrix(Handle, &mass, &ixx, &iyy, &izz);
}

void TPXBody::SetMatrix(const D3DXMATRIX& matrix)
{
    // Passes the 16 floats as they lie in memory. Both libraries keep the translation in the last
    // four, so nothing is transposed.
    NewtonBodySetMatrix(Handle, &matrix._11);
}

void TPXBody::GetMatrix(D3DXMATRIX& matrix) const
{
    NewtonBodyGetMatrix(Handle, &matrix._11);
}

void TPXBody::SetMaterialGroupID(int groupId)
{
    NewtonBodySetMaterialGroupID(Handle, groupId);
}

void TPXBody::SetAutoFreeze(bool state)
{
    NewtonBodySetAutoFreeze(Handle, state ? 1 : 0);
}

void TPXBody::SetVelocity(const D3DXVECTOR3& velocity)
{
    NewtonBodySetVelocity(Handle, &velocity.x);
}

void TPXBody::GetVelocity(D3DXVECTOR3& velocity) const
{
    NewtonBodyGetVelocity(Handle, &velocity.x);
}

void TPXBody::SetOmega(const D3DXVECTOR3& omega)
{
    NewtonBodySetOmega(Handle, &omega.x);
}

void TPXBody::GetOmega(D3DXVECTOR3& omega) const
{
    NewtonBodyGetOmega(Handle, &omega.x);
}

void BodyTransformCallback(const NewtonBody* body, const float* matrix)
{
    if (TPXBodyEvent* event = EventFor(body)) {
        D3DXMATRIX copy;
        // Newton hands over a bare float pointer; the event gets a D3DXMATRIX of its own, filled
        // with the same 64 bytes.
        std::memcpy(&copy._11, matrix, sizeof copy.m);
        event->OnTransform(copy);
    }
}

void BodyForceAndTorqueCallback(const NewtonBody* body)
{
    if (TPXBodyEvent* event = EventFor(body))
        event->OnForceAndTorque();
}

void BodyDestructorCallback(const NewtonBody* body)
{
    if (TPXBodyEvent* event = EventFor(body))
        event->OnDestroy();
}

// Not installed by SetEvent: Newton takes the leave-world callback per world, not per body.
void BodyLeaveWorldCallback(const NewtonBody* body)
{
    if (TPXBodyEvent* event = EventFor(body))
        event->OnLeaveWorld();
}

namespace {

constexpr int32_t MaxParts = 256;
// Serves to bound the part count by the bytes left before any record is read.
constexpr int SmallestRecord = 3; // a type byte and a hull of no points

// These numbers are the type bytes stored in the data, so renumbering them would make existing
// files read as other shapes.
enum PrimitiveType : uint8_t {
    Sphere = 0,
    Box = 1,
    Tree = 2,
    ConvexHull = 3,
    Cone = 4,
    Capsule = 5,
    Cylinder = 6,
    ChamferCylinder = 7,
};

[[noreturn]] void Malformed(const std::string& what)
{
    // The message does not name the file; CreateFromFile puts that in front.
    throw EPXCollisionError(what);
}

void ReadExactly(rtl::TStream& stream, void* buffer, size_t size)
{
    if (stream.Read(buffer, size) != size)
        Malformed("the collision data ends inside a record");
}

// Copies raw bytes into the value, so T must be a plain type and the data must have the machine's
// byte order.
template <typename T>
T ReadValue(rtl::TStream& stream)
{
    T value;
    ReadExactly(stream, &value, sizeof value);
    return value;
}

// Reads one primitive record and makes its shape.
NewtonCollision* ReadPrimitive(NewtonWorld* world, rtl::TStream& stream, int index)
{
    auto type = ReadValue<uint8_t>(stream);
    float size[3] = {};
    D3DXMATRIX offset;
    // The sizes of the record, then its offset matrix.
    auto readSizes = [&](int count) {
        // A box record is thus 1 + 12 + 64 = 77 bytes, a cone with its two sizes 1 + 8 + 64 = 73.
        ReadExactly(stream, size, size_t(count) * sizeof(float));
        ReadExactly(stream, &offset, sizeof offset);
    };
    NewtonCollision* shape = nullptr;
    switch (type) {
    case Sphere:
        readSizes(3);
        shape = NewtonCreateSphere(world, size[0], size[1], size[2], &offset._11);
        break;
    case Box:
        readSizes(3);
        shape = NewtonCreateBox(world, size[0], size[1], size[2], &offset._11);
        break;
    case Tree:
        // Newton pulls the tree's bytes through the callback from this same stream, so the next
        // record is read from wherever it stops.
        shape = NewtonCreateTreeCollisionFromSerialization(world, nullptr, CollisionStreamRead, &stream);
        break;
    case ConvexHull: {
        auto count = ReadValue<uint16_t>(stream);
        if (count == 0)
            Malformed("part " + std::to_string(index + 1) + " is a convex hull without points");
        // Hull records have no offset matrix, only the points. The 16-bit count limits this buffer
        // to 65535 points.
        TPXVectorArray points(count);
        ReadExactly(stream, points.data(), size_t(count) * sizeof(D3DXVECTOR3));
        shape = NewtonCreateConvexHull(world, count, &points.data()->x, sizeof(D3DXVECTOR3), nullptr);
        break;
    }
    case Cone:
        readSizes(2);
        shape = NewtonCreateCone(world, size[0], size[1], &offset._11);
        break;
    case Capsule:
        readSizes(2);
        shape = NewtonCreateCapsule(world, size[0], size[1], &offset._11);
        break;
    case Cylinder: // height first, then radius
        readSizes(2);
        // Newton wants the radius first, hence the swapped sizes: a record with 4 then 1 makes a
        // cylinder of height 4 and radius 1.
        shape = NewtonCreateCylinder(world, size[1], size[0], &offset._11);
        break;
    case ChamferCylinder:
        readSizes(2);
        shape = NewtonCreateChamferCylinder(world, size[0], size[1], &offset._11);
        break;
    default:
        Malformed("part " + std::to_string(index + 1) + " has the unknown type " + std::to_string(type));
    }
    if (!shape)
        Malformed("part " + std::to_string(index + 1) + " (type " + std::to_string(type) + ") is not a valid shape");
    return shape;
}

} // namespace

// ReadPrimitive fills the whole point array with one read; padding in the vector type would shift
// every point after the first.
static_assert(sizeof(D3DXVECTOR3) == 12, "hull points are read as three floats");

std::unique_ptr<TPXCollision> TPXCollision::CreateFromFile(NewtonWorld* world, const std::string& fileName)
{
    // Opened outside the try block, so an error in opening passes on as it is; only errors about
    // the content get the file name added.
    auto stream = std::make_unique<rtl::TFileStream>(fileName);
    try {
        return CreateFromStream(world, std::move(stream));
    } catch (const EPXCollisionError& e) {
        throw EPXCollisionError("Collision file " + fileName + ": " + e.what());
    }
}

std::unique_ptr<TPXCollision> TPXCollision::CreateFromStream(NewtonWorld* world, std::unique_ptr<rtl::TStream> stream)
{
    std::unique_ptr<TPXCollision> collision(new TPXCollision());
    collision->World = world;
    collision->Read(*stream);
    return collision;
}

void TPXCollision::Read(rtl::TStream& stream)
{
    PartCount = ReadValue<int32_t>(stream);
    // Without a part there is no shape to make a body of.
    if (PartCount < 1) {
        const int32_t count = PartCount;
        PartCount = 0;
        Malformed("the part count " + std::to_string(count) + " leaves it without a shape (a collision has 1 to "
                  + std::to_string(MaxParts) + " parts)");
    }
    // Taken after the count has been read, so it covers the part records alone.
    int64_t left = stream.Size() - stream.Position();
    if (PartCount > MaxParts)
        Malformed("it has " + std::to_string(PartCount) + " parts, more than the " + std::to_string(MaxParts)
                  + " a collision may have");
    // Dividing avoids multiplying an unchecked count. With 10 bytes left at most 3 parts are
    // accepted.
    if (PartCount > left / SmallestRecord)
        Malformed("the part count " + std::to_string(PartCount) + " does not fit the data");
    TCollisionPrimitiveArray made;
    try {
        for (int i = 0; i < PartCount; ++i)
            made.push_back(ReadPrimitive(World, stream, i));
    } catch (...) {
        // The shapes made so far are held only in this local list, so they must be released here
        // before the error goes on.
        for (NewtonCollision* shape : made)
            NewtonReleaseCollision(World, shape);
        PartCount = 0;
        throw;
    }
    if (PartCount == 1) {
        // A single shape is used directly, without a compound, and Parts stays empty. The
        // destructor tells the two cases apart by PartCount.
        Handle = made.front();
        return;
    }
    // The parts are kept after the compound is made, because GetHandle builds further compounds
    // from them.
    Parts = std::move(made);
    Handle = NewtonCreateCompoundCollision(World, PartCount, Parts.data());
}

TPXCollision::~TPXCollision()
{
    if (PartCount == 1) {
        NewtonReleaseCollision(World, Handle);
        return;
    }
    for (NewtonCollision* part : Parts)
        NewtonReleaseCollision(World, part);
    NewtonReleaseCollision(World, Handle); // the last compound handed out
}

// With several parts each call releases the previous compound and makes a new one, so a handle
// should go into a body before the next call: the body holds its own reference, a bare pointer
// does not. A single shape is the same handle every time.
NewtonCollision* TPXCollision::GetHandle()
{
    if (PartCount > 1) {
        NewtonReleaseCollision(World, Handle);
        Handle = NewtonCreateCompoundCollision(World, PartCount, Parts.data());
    }
    return Handle;
}

bool CollisionStreamRead(void* handle, void* buffer, size_t size)
{
    // Newton calls this while it builds a tree, so a short read is reported as false instead of
    // the exception ReadExactly raises.
    return static_cast<rtl::TStream*>(handle)->Read(buffer, size) == size;
}
