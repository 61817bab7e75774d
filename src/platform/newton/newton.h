#pragma once
// The rigid-body engine the physics classes are written against: a world of
// bodies with collision shapes, material groups with per-pair defaults and
// contact procedures, stepped one call at a time. Built over Bullet (single
// precision). Handles are opaque; a matrix is 16 floats (row-major, axes in
// rows 1-3, translation in row 4), a vector 3 floats. Every procedure handed
// over runs on the calling thread inside NewtonUpdate or NewtonDestroyBody.
#include <cstddef>

struct NewtonWorld;
struct NewtonBody;
struct NewtonCollision;
struct NewtonMaterial;
struct NewtonContact;

using NewtonBodyLeaveWorld = void (*)(const NewtonBody* body);
using NewtonSetTransform = void (*)(const NewtonBody* body, const float* matrix);
using NewtonApplyForceAndTorque = void (*)(const NewtonBody* body);
using NewtonBodyDestructor = void (*)(const NewtonBody* body);
// Reads exactly size bytes into buffer; answers false on a short read.
using NewtonDeserialize = bool (*)(void* handle, void* buffer, size_t size);
using NewtonSerialize = void (*)(void* handle, const void* buffer, size_t size);
using NewtonContactBegin = int (*)(const NewtonMaterial* material, const NewtonBody* body0, const NewtonBody* body1);
using NewtonContactProcess = int (*)(const NewtonMaterial* material, const NewtonContact* contact);
using NewtonContactEnd = void (*)(const NewtonMaterial* material);

// World. The two arguments of NewtonCreate (allocators) must be null.
NewtonWorld* NewtonCreate(void* allocate, void* release);
void NewtonDestroy(NewtonWorld* world);
// One simulation step of the given length: forces, collision, solve,
// integration, then transforms and the world-box test. A step of 0 or less
// does nothing. An exception thrown by a contact procedure ends that pass and
// is rethrown here once the step is over.
void NewtonUpdate(NewtonWorld* world, float timestep);
void NewtonSetWorldSize(NewtonWorld* world, const float* minPoint, const float* maxPoint);
void NewtonSetBodyLeaveWorldEvent(NewtonWorld* world, NewtonBodyLeaveWorld callback);
// The bodies the world holds.
int NewtonWorldGetBodyCount(const NewtonWorld* world);

// Shapes. Each is made with one reference held by the caller; bodies and
// compounds add their own. Bad sizes (not finite, not above 0) give null.
// Cones, capsules and cylinders lie along their local x axis, centred on the
// offset origin; a sphere with three radii is an ellipsoid.
NewtonCollision* NewtonCreateSphere(NewtonWorld* world, float radiusX, float radiusY, float radiusZ,
                                    const float* offsetMatrix);
NewtonCollision* NewtonCreateBox(NewtonWorld* world, float sizeX, float sizeY, float sizeZ, const float* offsetMatrix);
NewtonCollision* NewtonCreateCone(NewtonWorld* world, float radius, float height, const float* offsetMatrix);
NewtonCollision* NewtonCreateCapsule(NewtonWorld* world, float radius, float height, const float* offsetMatrix);
NewtonCollision* NewtonCreateCylinder(NewtonWorld* world, float radius, float height, const float* offsetMatrix);
NewtonCollision* NewtonCreateChamferCylinder(NewtonWorld* world, float radius, float height, const float* offsetMatrix);
NewtonCollision* NewtonCreateConvexHull(NewtonWorld* world, int count, const float* points, int strideInBytes,
                                        const float* offsetMatrix);
// Null when there is no part or one of them is null.
NewtonCollision* NewtonCreateCompoundCollision(NewtonWorld* world, int count, NewtonCollision* const* parts);
// A static triangle mesh read back from its serialized form (see
// NewtonTreeCollisionSerialize); null when the data is short or malformed.
NewtonCollision* NewtonCreateTreeCollisionFromSerialization(NewtonWorld* world, void* userCallback,
                                                            NewtonDeserialize read, void* handle);
void NewtonReleaseCollision(NewtonWorld* world, NewtonCollision* collision);
// Writes a triangle mesh (vertexCount x 3 floats, triangleCount x 3 indices)
// in the serialized tree form.
void NewtonTreeCollisionSerialize(const float* vertices, int vertexCount, const int* indices, int triangleCount,
                                  NewtonSerialize write, void* handle);

// Bodies. A new body is static (mass 0) at the identity pose, in group 0,
// with auto-freeze on. A body needs a shape: a null collision throws
// std::invalid_argument and makes nothing.
NewtonBody* NewtonCreateBody(NewtonWorld* world, NewtonCollision* collision);
void NewtonDestroyBody(NewtonWorld* world, NewtonBody* body);
NewtonWorld* NewtonBodyGetWorld(const NewtonBody* body);
void NewtonBodySetUserData(NewtonBody* body, void* userData);
void* NewtonBodyGetUserData(const NewtonBody* body);
void NewtonBodySetMassMatrix(NewtonBody* body, float mass, float ixx, float iyy, float izz);
void NewtonBodyGetMassMatrix(const NewtonBody* body, float* mass, float* ixx, float* iyy, float* izz);
void NewtonBodySetMatrix(NewtonBody* body, const float* matrix);
void NewtonBodyGetMatrix(const NewtonBody* body, float* matrix);
void NewtonBodySetVelocity(NewtonBody* body, const float* velocity);
void NewtonBodyGetVelocity(const NewtonBody* body, float* velocity);
void NewtonBodySetOmega(NewtonBody* body, const float* omega);
void NewtonBodyGetOmega(const NewtonBody* body, float* omega);
// Forces last one step; the force-and-torque procedure sets them anew.
void NewtonBodySetForce(NewtonBody* body, const float* force);
void NewtonBodyAddForce(NewtonBody* body, const float* force);
void NewtonBodyAddTorque(NewtonBody* body, const float* torque);
void NewtonBodySetMaterialGroupID(NewtonBody* body, int groupId);
void NewtonBodySetAutoFreeze(NewtonBody* body, int state);
void NewtonBodySetTransformCallback(NewtonBody* body, NewtonSetTransform callback);
void NewtonBodySetForceAndTorqueCallback(NewtonBody* body, NewtonApplyForceAndTorque callback);
void NewtonBodySetDestructorCallback(NewtonBody* body, NewtonBodyDestructor callback);

// Materials. Group 0 is every body's group until set; new groups count from 1.
int NewtonMaterialCreateGroupID(NewtonWorld* world);
void NewtonMaterialSetDefaultCollidable(NewtonWorld* world, int id0, int id1, int state);
void NewtonMaterialSetDefaultFriction(NewtonWorld* world, int id0, int id1, float staticFriction,
                                      float kineticFriction);
void NewtonMaterialSetDefaultElasticity(NewtonWorld* world, int id0, int id1, float elasticity);
void NewtonMaterialSetDefaultSoftness(NewtonWorld* world, int id0, int id1, float softness);
// A contact pass per touching pair and step: begin (0 rejects the pass), then
// process once per contact point (0 rejects the point), then end.
void NewtonMaterialSetCollisionCallback(NewtonWorld* world, int id0, int id1, void* userData, NewtonContactBegin begin,
                                        NewtonContactProcess process, NewtonContactEnd end);
void* NewtonMaterialGetMaterialPairUserData(const NewtonMaterial* material);
// The current contact of the pass: its point and normal in world space (the
// normal points from body1 toward body0), and two tangents completing it.
void NewtonMaterialGetContactPositionAndNormal(const NewtonMaterial* material, float* position, float* normal);
void NewtonMaterialGetContactTangentDirections(const NewtonMaterial* material, float* dir0, float* dir1);
// Velocity of body0 against body1 at the contact along the normal and along
// tangent 0 or 1, before the step's solve.
float NewtonMaterialGetContactNormalSpeed(const NewtonMaterial* material, const NewtonContact* contact);
float NewtonMaterialGetContactTangentSpeed(const NewtonMaterial* material, const NewtonContact* contact, int index);
