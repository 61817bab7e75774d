#pragma once
// Rigid bodies, their events and the collision shapes read from collision
// files (.COL: little-endian, not scrambled; an Int32 part count, then that
// many typed primitive records).
#include "physics/u_pxMath.h"
#include "platform/newton/newton.h"
#include "platform/rtl/rtl_streams.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class TPXBody;

// Receives the per-body occasions of the engine. One event may serve any
// number of bodies: Body names the one the current call is about.
class TPXBodyEvent {
public:
    virtual ~TPXBodyEvent() = default;
    virtual void OnLeaveWorld() = 0;
    virtual void OnTransform(const D3DXMATRIX& matrix) = 0;
    virtual void OnForceAndTorque() = 0;
    virtual void OnDestroy() = 0;

    void SetBody(TPXBody* body) { Body = body; }
    // Forces of the current step: set replaces, add adds.
    void SetForce(const D3DXVECTOR3& force);
    void AddForce(const D3DXVECTOR3& force);
    void AddTorque(const D3DXVECTOR3& torque);

    TPXBody* Body = nullptr;
};

// The user data of every engine body made by TPXBody.
struct TPXBodyData {
    TPXBody* Body = nullptr;
    TPXBodyEvent* Event = nullptr; // not owned
};

class TPXBody {
public:
    // A new (static) body of the shape in the world, with its user data. A
    // null shape is refused: std::invalid_argument, and no body is made.
    TPXBody(NewtonWorld* world, NewtonCollision* collision);
    // Runs the event's OnDestroy, then frees the user data.
    ~TPXBody();
    TPXBody(const TPXBody&) = delete;
    TPXBody& operator=(const TPXBody&) = delete;

    // Routes transform, force-and-torque and destructor occasions to the event.
    void SetEvent(TPXBodyEvent* event);
    NewtonBody* GetNewtonBody() const { return Handle; }
    // Mass 0 makes a static body.
    void SetMassMatrix(float mass, float ixx, float iyy, float izz);
    void GetMassMatrix(float& mass, float& ixx, float& iyy, float& izz) const;
    void SetMatrix(const D3DXMATRIX& matrix);
    void GetMatrix(D3DXMATRIX& matrix) const;
    void SetMaterialGroupID(int groupId);
    void SetAutoFreeze(bool state);
    void SetVelocity(const D3DXVECTOR3& velocity);
    void GetVelocity(D3DXVECTOR3& velocity) const;
    void SetOmega(const D3DXVECTOR3& omega);
    void GetOmega(D3DXVECTOR3& omega) const;
    void MarkLeftWorld() { InWorld = false; }

    NewtonBody* Handle = nullptr;
    bool InWorld = true;
};

// The engine's per-body procedures; each finds the event through the body's
// user data and does nothing without one.
void BodyTransformCallback(const NewtonBody* body, const float* matrix);
void BodyForceAndTorqueCallback(const NewtonBody* body);
void BodyDestructorCallback(const NewtonBody* body);
void BodyLeaveWorldCallback(const NewtonBody* body);

// A collision file that cannot be used: the message names the file (or the
// stream) and what is wrong with it.
class EPXCollisionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using TCollisionPrimitiveArray = std::vector<NewtonCollision*>;

class TPXCollision {
public:
    // Reads a collision file of the data folder. A file that cannot be opened
    // throws the file-open error; a malformed one (a part count below 1
    // included: it would give no shape) EPXCollisionError.
    static std::unique_ptr<TPXCollision> CreateFromFile(NewtonWorld* world, const std::string& fileName);
    // Reads from the stream's position and takes the stream over. Nothing
    // built from a malformed stream is kept: EPXCollisionError. A collision
    // that is read has a shape: Handle is never null.
    static std::unique_ptr<TPXCollision> CreateFromStream(NewtonWorld* world, std::unique_ptr<rtl::TStream> stream);
    ~TPXCollision();
    TPXCollision(const TPXCollision&) = delete;
    TPXCollision& operator=(const TPXCollision&) = delete;

    // The shape for a new body; a shape of several parts gets a fresh
    // compound on every call (the previous one is released).
    NewtonCollision* GetHandle();

    NewtonCollision* Handle = nullptr;
    TCollisionPrimitiveArray Parts;
    NewtonWorld* World = nullptr;
    int32_t PartCount = 0;

private:
    TPXCollision() = default;
    void Read(rtl::TStream& stream);
};

// The read procedure handed to the engine for a tree record: handle is the
// stream; false when fewer than size bytes are left.
bool CollisionStreamRead(void* handle, void* buffer, size_t size);
