#include "physics/u_pxBody.h"

#include "platform/rtl_files.h"

#include <cstring>

namespace {

TPXBodyData* DataOf(const NewtonBody* body)
{
    return static_cast<TPXBodyData*>(NewtonBodyGetUserData(body));
}

// The event of the body, told which body it now serves; nullptr without one.
TPXBodyEvent* EventFor(const NewtonBody* body)
{
    TPXBodyData* data = DataOf(body);
    if (!data || !data->Event)
        return nullptr;
    data->Event->SetBody(data->Body);
    return data->Event;
}

void ToArray(const TPXVector& v, float* out)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

TPXVector FromArray(const float* v)
{
    return {v[0], v[1], v[2]};
}

} // namespace

void TPXBodyEvent::SetForce(const TPXVector& force)
{
    float f[3];
    ToArray(force, f);
    NewtonBodySetForce(Body->GetNewtonBody(), f);
}

void TPXBodyEvent::AddForce(const TPXVector& force)
{
    float f[3];
    ToArray(force, f);
    NewtonBodyAddForce(Body->GetNewtonBody(), f);
}

void TPXBodyEvent::AddTorque(const TPXVector& torque)
{
    float t[3];
    ToArray(torque, t);
    NewtonBodyAddTorque(Body->GetNewtonBody(), t);
}

TPXBody::TPXBody(NewtonWorld* world, NewtonCollision* collision)
{
    InWorld = true;
    Handle = NewtonCreateBody(world, collision);
    auto* data = new TPXBodyData();
    data->Body = this;
    NewtonBodySetUserData(Handle, data);
}

TPXBody::~TPXBody()
{
    TPXBodyData* data = DataOf(Handle);
    NewtonDestroyBody(NewtonBodyGetWorld(Handle), Handle); // the destructor procedure still reads data
    delete data;
    InWorld = false;
}

void TPXBody::SetEvent(TPXBodyEvent* event)
{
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

void TPXBody::SetMatrix(const TPXMatrix& matrix)
{
    TPXMatrix copy = matrix;
    NewtonBodySetMatrix(Handle, copy.m);
}

void TPXBody::GetMatrix(TPXMatrix& matrix) const
{
    NewtonBodyGetMatrix(Handle, matrix.m);
}

void TPXBody::SetMaterialGroupID(int groupId)
{
    NewtonBodySetMaterialGroupID(Handle, groupId);
}

void TPXBody::SetAutoFreeze(bool state)
{
    NewtonBodySetAutoFreeze(Handle, state ? 1 : 0);
}

void TPXBody::SetVelocity(const TPXVector& velocity)
{
    float v[3];
    ToArray(velocity, v);
    NewtonBodySetVelocity(Handle, v);
}

void TPXBody::GetVelocity(TPXVector& velocity) const
{
    float v[3];
    NewtonBodyGetVelocity(Handle, v);
    velocity = FromArray(v);
}

void TPXBody::SetOmega(const TPXVector& omega)
{
    float w[3];
    ToArray(omega, w);
    NewtonBodySetOmega(Handle, w);
}

void TPXBody::GetOmega(TPXVector& omega) const
{
    float w[3];
    NewtonBodyGetOmega(Handle, w);
    omega = FromArray(w);
}

void BodyTransformCallback(const NewtonBody* body, const float* matrix)
{
    if (TPXBodyEvent* event = EventFor(body)) {
        TPXMatrix copy;
        std::memcpy(copy.m, matrix, sizeof copy.m);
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

void BodyLeaveWorldCallback(const NewtonBody* body)
{
    if (TPXBodyEvent* event = EventFor(body))
        event->OnLeaveWorld();
}

namespace {

constexpr int32_t kMaxParts = 256;
constexpr int kSmallestRecord = 3; // a type byte and a hull of no points

enum PrimitiveType : uint8_t {
    kSphere = 0,
    kBox = 1,
    kTree = 2,
    kConvexHull = 3,
    kCone = 4,
    kCapsule = 5,
    kCylinder = 6,
    kChamferCylinder = 7,
};

[[noreturn]] void Malformed(const std::string& what)
{
    throw EPXCollisionError(what);
}

void ReadExactly(rtl::TStream& stream, void* buffer, size_t size)
{
    if (stream.Read(buffer, size) != size)
        Malformed("the collision data ends inside a record");
}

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
    TPXMatrix offset;
    switch (type) {
    case kSphere:
    case kBox:
        ReadExactly(stream, size, 12);
        ReadExactly(stream, offset.m, 64);
        break;
    case kCone:
    case kCapsule:
    case kCylinder:
    case kChamferCylinder:
        ReadExactly(stream, size, 8);
        ReadExactly(stream, offset.m, 64);
        break;
    case kTree:
    case kConvexHull:
        break;
    default:
        Malformed("part " + std::to_string(index + 1) + " has the unknown type " + std::to_string(type));
    }

    NewtonCollision* shape = nullptr;
    switch (type) {
    case kSphere:
        shape = NewtonCreateSphere(world, size[0], size[1], size[2], offset.m);
        break;
    case kBox:
        shape = NewtonCreateBox(world, size[0], size[1], size[2], offset.m);
        break;
    case kTree:
        shape = NewtonCreateTreeCollisionFromSerialization(world, nullptr, CollisionStreamRead, &stream);
        break;
    case kConvexHull: {
        auto count = ReadValue<uint16_t>(stream);
        TPXVectorArray points(count);
        ReadExactly(stream, points.data(), size_t(count) * sizeof(TPXVector));
        shape = NewtonCreateConvexHull(world, count, &points.data()->x, sizeof(TPXVector), nullptr);
        break;
    }
    case kCone:
        shape = NewtonCreateCone(world, size[0], size[1], offset.m);
        break;
    case kCapsule:
        shape = NewtonCreateCapsule(world, size[0], size[1], offset.m);
        break;
    case kCylinder: // height first, then radius
        shape = NewtonCreateCylinder(world, size[1], size[0], offset.m);
        break;
    case kChamferCylinder:
        shape = NewtonCreateChamferCylinder(world, size[0], size[1], offset.m);
        break;
    }
    if (!shape)
        Malformed("part " + std::to_string(index + 1) + " (type " + std::to_string(type) + ") is not a valid shape");
    return shape;
}

} // namespace

static_assert(sizeof(TPXVector) == 12, "hull points are read as three floats");

std::unique_ptr<TPXCollision> TPXCollision::CreateFromFile(NewtonWorld* world, const std::string& fileName)
{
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
    if (PartCount < 1)
        return;
    int64_t left = stream.Size() - stream.Position();
    if (PartCount > kMaxParts || PartCount > left / kSmallestRecord)
        Malformed("the part count " + std::to_string(PartCount) + " does not fit the data");
    TCollisionPrimitiveArray made;
    try {
        for (int i = 0; i < PartCount; ++i)
            made.push_back(ReadPrimitive(World, stream, i));
    } catch (...) {
        for (NewtonCollision* shape : made)
            NewtonReleaseCollision(World, shape);
        PartCount = 0;
        throw;
    }
    if (PartCount == 1) {
        Handle = made.front();
        return;
    }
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
    return static_cast<rtl::TStream*>(handle)->Read(buffer, size) == size;
}
