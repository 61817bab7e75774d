// The physics world of the game and the physical side of a full level load:
// bodies of the ground and the base, the stones' collision shapes, the
// material pairs and the level's sounds.
#include "audio/u_music.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_LevelPhysics.h"
#include "game/u_MainGame.h"
#include "game/u_OptionalFiles.h"
#include "physics/u_pxBody.h"
#include "physics/u_pxMaterial.h"
#include "physics/u_pxWorld.h"
#include "physics/u_qvxEvents.h"
#include "physics/u_rkEvent.h"
#include "platform/rtl/rtl_files.h"
#include "ui/u_Variables.h"

std::unique_ptr<TPXWorld> PhysicsWorld;
std::unique_ptr<TQVXBodyEvent> GravityEvent;
std::unique_ptr<TPXMaterial> GroundMaterial, BaseMaterial, StoneMaterial;
std::unique_ptr<TRKEvent> StoneContactEvent;
std::unique_ptr<TRKEvent> GroundContactEvent;
TPXBody* GroundBody = nullptr;
TKindTable<std::unique_ptr<TPXCollision>> StoneCollisions;
bool AmbientLoop = false;

namespace {

// The sound number whose own file in a level's sound set makes it the
// level's ambient loop.
constexpr int AmbientSound = 12;

void FreeBody(TPXBody*& body)
{
    delete body;
    body = nullptr;
}

// The contact events forget the body they watch, which goes with the others.
void FreeLevelBodies()
{
    for (TPXBody*& body : StoneBodies)
        FreeBody(body);
    FreeBody(GroundBody);
    FreeBody(BaseBody);
    for (TRKEvent* event : {StoneContactEvent.get(), GroundContactEvent.get()})
        if (event)
            event->WatchBody(nullptr);
}

// Friction (static, kinetic), elasticity and softness of the material's
// pair with the stones, from four values of MaterialParams.
void SetStonePair(TPXMaterial& material, int first, TPXMaterialEvent* event)
{
    const int stones = StoneMaterial->GetGroupID();
    material.SetFriction(stones, MaterialParams[first], MaterialParams[first + 1]);
    material.SetElasticity(stones, MaterialParams[first + 2]);
    material.SetSoftness(stones, MaterialParams[first + 3]);
    material.SetCollidable(stones, true);
    material.SetCollisionEvent(stones, event);
}

// A body of the shape that never sleeps, at the identity pose, pulled by
// the gravity event; mass 0 makes it static.
TPXBody* MakeBody(TPXCollision& shape, float mass, const TPXMaterial& material)
{
    auto* body = new TPXBody(PhysicsWorld->GetNewtonWorld(), shape.GetHandle());
    body->SetEvent(GravityEvent.get());
    body->SetMassMatrix(mass, 1, 1, 1);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    body->SetMatrix(identity);
    body->SetAutoFreeze(false);
    body->SetMaterialGroupID(material.GetGroupID());
    return body;
}

} // namespace

TLevelShapes::TLevelShapes() = default;
TLevelShapes::~TLevelShapes() = default;
TLevelShapes::TLevelShapes(TLevelShapes&&) noexcept = default;
TLevelShapes& TLevelShapes::operator=(TLevelShapes&&) noexcept = default;

void TMainGame::CreatePhysicsWorld()
{
    FreeLevelBodies();
    for (auto& shape : StoneCollisions)
        shape.reset();
    PhysicsWorld = std::make_unique<TPXWorld>();
    GravityEvent = std::make_unique<TQVXBodyEvent>();
    GravityEvent->SetGravityDirection(0, -1, 0);
    GravityEvent->SetGravity(LevelData.LevelGravity);
    PhysicsWorld->SetWorldSize(D3DXVECTOR3(-300, -50, -300), D3DXVECTOR3(300, 300, 300));
    PhysicsWorld->SubStepping = true;
    GroundMaterial = PhysicsWorld->CreateMaterial();
    BaseMaterial = PhysicsWorld->CreateMaterial();
    StoneMaterial = PhysicsWorld->CreateMaterial();
    StoneContactEvent = std::make_unique<TRKEvent>();
    GroundContactEvent = std::make_unique<TRKEvent>();
}

TLevelShapes ReadLevelShapes(const TLevelFile& level, const std::string& meshTheme, const std::string& soundSet)
{
    NewtonWorld* world = PhysicsWorld->GetNewtonWorld();
    TLevelShapes shapes;
    shapes.Ground = TPXCollision::CreateFromFile(world, GroundCollisionFile(meshTheme, rtl::FileExists));
    shapes.Base = TPXCollision::CreateFromFile(world, BaseCollisionFile(level.BaseName, rtl::FileExists));
    for (int k = 1; k <= level.KindCount; ++k)
        shapes.Stones[k] = TPXCollision::CreateFromFile(world, StoneCollisionFile(level.ShapeNumber[k]));
    // The sounds are loaded with the bodies; one that cannot be is left out.
    shapes.Sounds = LevelSoundFiles(soundSet, SoundCount, rtl::FileExists);
    return shapes;
}

void SetUpLevelPhysics(TLevelShapes& shapes)
{
    FreeLevelBodies();
    SetStonePair(*StoneMaterial, 0, StoneContactEvent.get());
    SetStonePair(*GroundMaterial, 4, GroundContactEvent.get());
    SetStonePair(*BaseMaterial, 8, StoneContactEvent.get());

    // Bodies keep their own reference to a shape: the ground's and the
    // base's go when this load is done.
    GroundBody = MakeBody(*shapes.Ground, 0, *GroundMaterial);
    BaseBody = MakeBody(*shapes.Base, BaseMass, *BaseMaterial);
    GravityEvent->SetGravity(LevelData.LevelGravity);
    for (int k = 1; k <= MaxKinds; ++k)
        StoneCollisions[k] = std::move(shapes.Stones[k]);

    AmbientLoop = false;
    for (const TSoundFile& sound : shapes.Sounds) {
        if (MusicEngine)
            LoadSoundOrLeaveOut(*MusicEngine, sound.Path, sound.Slot);
        if (sound.Own && sound.Slot == AmbientSound + 2)
            AmbientLoop = true;
    }
}

void FreePhysicsWorld()
{
    FreeLevelBodies();
    for (auto& shape : StoneCollisions)
        shape.reset();
    StoneContactEvent.reset();
    GroundContactEvent.reset();
    StoneMaterial.reset();
    BaseMaterial.reset();
    GroundMaterial.reset();
    PhysicsWorld.reset();
    GravityEvent.reset();
}
