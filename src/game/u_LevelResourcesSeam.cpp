/*
 * Owns the physics world, the bodies, the stone shapes, the models and two textures, and rebuilds
 * them from LevelData, MaterialParams and BaseMass. CreateLevelPhysicsWorld has to run first,
 * because SetUpLevelBodies uses the world, the materials and the events without testing them.
 * SetUpLevelBodies and LoadLevelMeshes can then be called for each new level: they free what the
 * previous one left before building. FreeLevelResources undoes it all, after which the world must
 * be created again.
 */
#include "game/u_LevelResourcesSeam.h"

#include "framework/qv_engine.h"
#include "frontend/u_Variables.h"
#include "game/u_MainGame.h"
#include "physics/u_pxBody.h"
#include "physics/u_pxMaterial.h"
#include "physics/u_pxWorld.h"
#include "physics/u_rkEvent.h"
#include "platform/rtl_files.h"

std::unique_ptr<TPXWorld> PhysicsWorld;
std::unique_ptr<TQVXBodyEvent> GravityEvent;
std::unique_ptr<TPXMaterial> GroundMaterial, BaseMaterial, StoneMaterial;
std::unique_ptr<TRKEvent> StoneContactEvent;
std::unique_ptr<TRKEvent> GroundContactEvent;
TPXBody* GroundBody = nullptr;
TKindTable<std::unique_ptr<TPXCollision>> StoneCollisions;
TQVModel* BaseModel = nullptr;
TKindTable<TQVModel*> StoneModels{};
TKindTable<TQVModel*> StoneHullModels{};
TQVTexture BlackTexture;
TQVTexture ParticleTexture;
bool AmbientLoop = false;

namespace {

// Takes the pointer by reference so that the global itself becomes null; a repeated call then
// deletes null, which does nothing.
template <typename T>
void FreeAndClear(T*& object)
{
    delete object;
    object = nullptr;
}

std::string Either(const std::string& name, const std::string& fallback)
{
    return rtl::FileExists(name) ? name : fallback;
}

// Returns a body the caller owns; the shape object read for it goes away on return. Newton treats
// a mass of 0 as immovable, which the ground uses, while the base gets BaseMass.
TPXBody* StaticBody(const std::string& fileName, float mass, const TPXMaterial& material)
{
    auto collision = TPXCollision::CreateFromFile(PhysicsWorld->GetNewtonWorld(), fileName);
    auto* body = new TPXBody(PhysicsWorld->GetNewtonWorld(), collision->GetHandle());
    body->SetEvent(GravityEvent.get());
    body->SetMassMatrix(mass, 1, 1, 1);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    body->SetMatrix(identity);
    body->SetAutoFreeze(false);
    body->SetMaterialGroupID(material.GetGroupID());
    return body;
}

// Reads four values from first on: two frictions, elasticity and softness. Offsets 0, 4 and 8 for
// stone, ground and base use up the 12 entries of MaterialParams, so first must not pass 8.
void SetPair(TPXMaterial& material, int first)
{
    const int stone = StoneMaterial->GetGroupID();
    material.SetFriction(stone, MaterialParams[first], MaterialParams[first + 1]);
    material.SetElasticity(stone, MaterialParams[first + 2]);
    material.SetSoftness(stone, MaterialParams[first + 3]);
}

TQVModel* LoadModel(const std::string& fileName)
{
    // Held by unique_ptr until loading is done, so a throw from LoadFromFile does not leak the
    // model; after release the caller must delete it.
    auto model = std::make_unique<TQVModel>();
    model->LoadFromFile(fileName, 1, static_cast<int32_t>(DataFileKey), true, false);
    return model.release();
}

} // namespace

void CreateLevelPhysicsWorld()
{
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

void SetUpLevelBodies()
{
    for (TPXBody*& body : StoneBodies)
        FreeAndClear(body);
    FreeAndClear(GroundBody);
    FreeAndClear(BaseBody);
    SetPair(*StoneMaterial, 0);
    SetPair(*GroundMaterial, 4);
    SetPair(*BaseMaterial, 8);
    const int stone = StoneMaterial->GetGroupID();
    StoneMaterial->SetCollidable(stone, true);
    StoneMaterial->SetCollisionEvent(stone, StoneContactEvent.get());
    BaseMaterial->SetCollidable(stone, true);
    BaseMaterial->SetCollisionEvent(stone, StoneContactEvent.get());
    GroundMaterial->SetCollidable(stone, true);
    GroundMaterial->SetCollisionEvent(stone, GroundContactEvent.get());
    GroundBody = StaticBody(Either("COLS\\" + LevelData.MeshTheme + "\\G.COL", "COLS\\G.COL"), 0, *GroundMaterial);
    BaseBody = StaticBody(Either("COLS\\SOCKLE\\" + LevelData.BaseName + ".COL", "COLS\\SOCKLE\\DEFAULT.COL"), BaseMass,
                          *BaseMaterial);
    GravityEvent->SetGravity(LevelData.LevelGravity);
    // All kinds are cleared, not just those the new level fills, or a level with fewer kinds would
    // keep shapes of the one before.
    for (auto& collision : StoneCollisions)
        collision.reset();
    for (int k = 1; k <= LevelData.KindCount; ++k)
        StoneCollisions[k] = TPXCollision::CreateFromFile(
            PhysicsWorld->GetNewtonWorld(), "COLS\\STONES\\" + std::to_string(LevelData.ShapeNumber[k]) + ".COL");
}

void LoadLevelMeshes()
{
    FreeAndClear(BaseModel);
    BaseModel = LoadModel(Either("Meshes\\Sockle\\" + LevelData.BaseName + ".K4M", "Meshes\\Sockle\\DEFAULT.K4M"));
    // An empty style becomes D, so shape 3 tries D3.K4M before it falls back to DUMMY3.K4M.
    const char style = LevelData.StoneStyle.empty() ? 'D' : LevelData.StoneStyle[0];
    for (int k = 1; k <= MaxKinds; ++k) {
        FreeAndClear(StoneModels[k]);
        FreeAndClear(StoneHullModels[k]);
    }
    for (int k = 1; k <= LevelData.KindCount; ++k) {
        const std::string s = std::to_string(LevelData.ShapeNumber[k]);
        StoneHullModels[k] = LoadModel("MESHES\\STONES\\DUMMY" + s + ".K4M");
        StoneModels[k] = LoadModel(
            Either("MESHES\\STONES\\" + std::string(1, style) + s + ".K4M", "MESHES\\STONES\\DUMMY" + s + ".K4M"));
    }
    // Loaded once, on the first call with a device. BlackTexture stands for both, so
    // ParticleTexture is not tested on its own.
    if (Engine && Engine->Device && !BlackTexture.Texture) {
        LoadTexture("TEXTURES\\BLACK.K4G", 0, 0, BlackTexture, 1, static_cast<int32_t>(DataFileKey), true);
        LoadTexture("TEXTURES\\PARTICLE.K4P", 0, 0, ParticleTexture, 1, static_cast<int32_t>(DataFileKey), true);
    }
}

void FreeLevelResources()
{
    // Users go before what they use: bodies before shapes, then events and materials, and the
    // world last, since the bodies and shapes were made on its Newton handle.
    for (TPXBody*& body : StoneBodies)
        FreeAndClear(body);
    FreeAndClear(GroundBody);
    FreeAndClear(BaseBody);
    for (auto& collision : StoneCollisions)
        collision.reset();
    for (int k = 1; k <= MaxKinds; ++k) {
        FreeAndClear(StoneModels[k]);
        FreeAndClear(StoneHullModels[k]);
    }
    FreeAndClear(BaseModel);
    // An emptied BlackTexture makes LoadLevelMeshes load both pictures again.
    BlackTexture = TQVTexture();
    ParticleTexture = TQVTexture();
    GroundContactEvent.reset();
    StoneContactEvent.reset();
    StoneMaterial.reset();
    BaseMaterial.reset();
    GroundMaterial.reset();
    GravityEvent.reset();
    PhysicsWorld.reset();
}
