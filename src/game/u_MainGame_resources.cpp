// The level's meshes, shadow volumes and textures: chosen by the level's
// names (its own files, else the common ones), checked and read whole, and
// only then put in place of the level before's; and freed again at the end.
#include "framework/u_SkyBox.h"
#include "framework/u_qvmodel.h"
#include "framework/u_shadowvolumes.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_GameTypes.h"
#include "game/u_LevelPaths.h"
#include "game/u_LevelPhysics.h"
#include "game/u_MainGame.h"
#include "game/u_OptionalFiles.h"
#include "platform/rtl/rtl_files.h"
#include "platform/rtl/rtl_strings.h"
#include "ui/u_Variables.h"

#include <cstdio>
#include <stdexcept>

// Loads, swaps and frees the models, shadow volumes and textures that a level is drawn with.
// LoadLevelResources chooses the file names, checks that the files exist and reads them into local
// TLevelMeshes and TLevelTextures. Only then do PlaceMeshes and PlaceTextures move them into the
// global variables, after which DressModels hands the textures to the models. A file that is
// missing or cannot be read therefore ends the load with ResourceError set and the earlier meshes
// and textures still in place. The raw model and shadow pointers own their objects, and
// FreeGameResources releases them at the end.
TQVModel* TargetStoneModel = nullptr;
TQVModel *GoalTModel = nullptr, *GoalLModel = nullptr, *GoalRModel = nullptr;
TQVModel *BaseModel = nullptr, *GroundModel = nullptr;
TQVModel *BaseOutlineModel = nullptr, *GroundOutlineModel = nullptr;
// Entries are used from kind 1 up to KindCount. PlaceMeshes leaves the higher ones null.
TKindTable<TQVModel*> StoneModels{};
TKindTable<TQVModel*> StoneOutlineModels{};
TKindTable<TQVModel*> StoneHullModels{};
TShadowVolume* BaseShadow = nullptr;
TKindTable<TShadowVolume*> StoneShadows{};
TQVTexture BlackTexture;
TQVTexture MinMarkerTexture, MaxMarkerTexture;
TQVTexture ShineTexture;
TQVTexture DistortTexture;
TQVTexture PelkTexture;
std::string PelkLayoutFile;
TQVTexture TargetTowerTexture;
// Decorations are numbered from 1, hence the extra entry.
std::array<TQVTexture, MaxDecorations + 1> DecorationTextures;
bool GroundAlphaBlend = false;
// Emptied at the start of each load, so after a successful one it is empty.
std::string ResourceError;

namespace {

// Half the edge of the sky box cube.
constexpr float SkyBoxSize = 30.0f;
// Decorations run their keyframes over this range.
constexpr float DecorationAnimStart = 1.0f;
constexpr float DecorationAnimEnd = 100.0f;
// A full mipmap chain, or the one level of a picture drawn at its own size.
constexpr int32_t FullMipChain = 0;
constexpr int32_t OneMipLevel = 1;
// Shadow volumes sized for the model their variable holds.
constexpr int32_t ShadowForModel = 1;
constexpr uint8_t Unscramble = 1;

using TModelPtr = std::unique_ptr<TQVModel>;

// Takes the variable by reference so that it is null afterwards. Deleting null does nothing, so a
// second call or an unused slot does no harm.
void DestroyModel(TQVModel*& model)
{
    delete model;
    model = nullptr;
}

void DestroyShadow(TShadowVolume*& shadow)
{
    delete shadow;
    shadow = nullptr;
}

// The variable takes the model over (the one it held goes).
void Replace(TQVModel*& variable, TModelPtr model)
{
    // An empty `model` is allowed: the old model is freed and the variable becomes null, which is
    // how an outline disappears when the new level has none.
    DestroyModel(variable);
    variable = model.release();
}

TModelPtr ReadModel(const std::string& file)
{
    auto model = std::make_unique<TQVModel>();
    // A failure becomes an exception, which ends the whole load. The loader's own message is
    // preferred, and the file name is used when it gives none.
    if (FAILED(model->LoadFromFile(file, Unscramble, static_cast<int32_t>(DataFileKey), true, false)))
        throw std::runtime_error(model->LoadError().empty() ? file + ": not a model" : model->LoadError());
    return model;
}

// Pictures get a full mipmap chain unless the caller asks otherwise, as is done for the Pelk
// picture.
TQVTexture ReadTexture(const std::string& file, int32_t mipLevels = FullMipChain)
{
    TQVTexture texture;
    if (FAILED(LoadTexture(file, 0, mipLevels, texture, Unscramble, static_cast<int32_t>(DataFileKey), true)))
        throw std::runtime_error(file + ": not a picture the texture loader reads");
    return texture;
}

// A texture the level goes on without: none (reported) when its file is
// missing or is no picture.
TQVTexture ReadTextureOrLeaveOut(const std::string& file)
{
    try {
        if (rtl::FileExists(file))
            return ReadTexture(file);
        ReportLeftOut(rtl::QuotedPath(file) + " is missing");
    } catch (const std::exception& e) {
        ReportLeftOut(e.what());
    }
    return TQVTexture();
}

// The meshes of one load, read before any of the level before's are freed.
struct TLevelMeshes {
    TModelPtr TargetStone, GoalT, GoalL, GoalR;
    // Decorations 1 .. DecorationCount: those before the first one that
    // cannot be read.
    int DecorationCount = 0;
    std::array<TModelPtr, MaxDecorations + 1> Decorations;
    TModelPtr Base, Ground, BaseOutline, GroundOutline;
    TKindTable<TModelPtr> Stones, Hulls, Outlines;
};

TLevelMeshes ReadMeshes(const TLevelMeshFiles& files, bool firstTime)
{
    TLevelMeshes m;
    if (firstTime) {
        const std::vector<std::string> fixed = FirstTimeMeshFiles();
        m.TargetStone = ReadModel(fixed[0]);
        m.GoalT = ReadModel(fixed[1]);
        m.GoalL = ReadModel(fixed[2]);
        m.GoalR = ReadModel(fixed[3]);
    }
    // A decoration mesh that cannot be read ends the set there, as a
    // missing one does.
    for (int d = 1; d <= files.DecorationCount; ++d) {
        try {
            m.Decorations[d] = ReadModel(files.Decorations[d]);
        } catch (const std::exception& e) {
            ReportLeftOut(e.what());
            break;
        }
        m.Decorations[d]->SetAnimStart(DecorationAnimStart);
        m.Decorations[d]->SetAnimEnd(DecorationAnimEnd);
        m.DecorationCount = d;
    }
    m.Base = ReadModel(files.Base);
    m.Ground = ReadModel(files.Ground);
    if (!files.BaseOutline.empty())
        m.BaseOutline = ReadModel(files.BaseOutline);
    if (!files.GroundOutline.empty())
        m.GroundOutline = ReadModel(files.GroundOutline);
    for (int k = 1; k <= LevelData.KindCount; ++k) {
        m.Stones[k] = ReadModel(files.Stones[k]);
        m.Hulls[k] = ReadModel(files.Hulls[k]);
        m.Outlines[k] = ReadModel(files.StoneOutlines[k]);
    }
    return m;
}

void FreeDecorationMeshes()
{
    // A shadow volume is built from a pointer to its model, so here and in the functions below the
    // shadow goes before the model.
    for (TDecoration& d : Decorations) {
        DestroyShadow(d.Shadow);
        DestroyModel(d.Model);
    }
}

void FreeStoneMeshes(int kind)
{
    DestroyShadow(StoneShadows[kind]);
    DestroyModel(StoneHullModels[kind]);
    DestroyModel(StoneModels[kind]);
    DestroyModel(StoneOutlineModels[kind]);
}

// The meshes take the places of the level before's; kinds and decorations
// the new level does not have are freed too.
void PlaceMeshes(TLevelMeshes& m, bool firstTime)
{
    // On later loads these four were not read and are null; replacing them would delete the models
    // kept from the first load.
    if (firstTime) {
        Replace(TargetStoneModel, std::move(m.TargetStone));
        Replace(GoalTModel, std::move(m.GoalT));
        Replace(GoalLModel, std::move(m.GoalL));
        Replace(GoalRModel, std::move(m.GoalR));
    }
    FreeDecorationMeshes();
    LevelData.DecorationCount = 0;
    // The count is rebuilt from what was read: with entries 1 and 2 filled and 3 empty, the loop
    // stops and DecorationCount is 2.
    for (int d = 1; d <= MaxDecorations && m.Decorations[d]; ++d) {
        Decorations[d].Model = m.Decorations[d].release();
        Decorations[d].Shadow = new TShadowVolume(Decorations[d].Model, ShadowForModel);
        LevelData.DecorationCount = static_cast<uint8_t>(d);
    }
    DestroyShadow(BaseShadow);
    Replace(BaseModel, std::move(m.Base));
    BaseShadow = new TShadowVolume(BaseModel, ShadowForModel);
    Replace(GroundModel, std::move(m.Ground));
    Replace(BaseOutlineModel, std::move(m.BaseOutline));
    Replace(GroundOutlineModel, std::move(m.GroundOutline));
    for (int k = 1; k <= MaxKinds; ++k) {
        // Runs for each possible kind, not just the new ones. Going from 6 kinds to 4 frees kinds
        // 5 and 6 and leaves them null.
        FreeStoneMeshes(k);
        if (k > LevelData.KindCount)
            continue;
        StoneModels[k] = m.Stones[k].release();
        StoneHullModels[k] = m.Hulls[k].release();
        StoneOutlineModels[k] = m.Outlines[k].release();
        // A stone's shadow is built from its outline model, unlike the base, whose shadow comes
        // from the drawn model.
        StoneShadows[k] = new TShadowVolume(StoneOutlineModels[k], ShadowForModel);
    }
}

// The textures of one load, read before any of the level before's go.
struct TLevelTextures {
    TQVTexture Black, Particle;
    TQVTexture BackPicture;
    std::array<TQVTexture, MaxDecorations + 1> Decorations;
    TQVTexture TargetTower, Base, Ground, Stones, MinMarker, MaxMarker, Shine, Distort, Pelk;
    TPelkLayout PelkLayout;
};

TLevelTextures ReadTextures(const TLevelTextureFiles& files, int decorationCount, bool firstTime)
{
    TLevelTextures t;
    if (firstTime) {
        const std::vector<std::string> fixed = FirstTimeTextureFiles();
        t.Black = ReadTexture(fixed[0]);
        t.Particle = ReadTexture(fixed[1]);
    }
    t.BackPicture = ReadTexture(files.BackPicture);
    // A decoration whose picture cannot be read is drawn without one.
    for (int d = 1; d <= decorationCount; ++d)
        t.Decorations[d] = ReadTextureOrLeaveOut(files.Decorations[d]);
    t.TargetTower = ReadTexture(files.TargetTower);
    t.Base = ReadTexture(files.Base);
    t.Ground = ReadTexture(files.Ground);
    t.Stones = ReadTexture(files.Stones);
    t.MinMarker = ReadTexture(files.MinMarker);
    t.MaxMarker = ReadTexture(files.MaxMarker);
    t.Shine = ReadTexture(files.Shine);
    if (!files.Distort.empty())
        t.Distort = ReadTexture(files.Distort);
    t.Pelk = ReadTexture(files.Pelk, OneMipLevel);
    t.PelkLayout = ReadPelkConfig(files.PelkLayout);
    return t;
}

void PlaceTextures(TLevelTextures& t, const TLevelTextureFiles& files, bool firstTime)
{
    if (firstTime) {
        BlackTexture = std::move(t.Black);
        ParticleTexture = std::move(t.Particle);
    }
    if (SkyBox)
        for (const std::string& face : SkyBox->Load(files.Sky.Base, files.Sky.Ext, SkyBoxSize,
                                                    static_cast<int32_t>(DataFileKey), files.Sky.SingleTexture))
            ReportLeftOut(face);
    NextPicture = std::move(t.BackPicture);
    for (int d = 1; d <= MaxDecorations; ++d) {
        DecorationTextures[d] = std::move(t.Decorations[d]);
        Decorations[d].AlphaBlend = d <= LevelData.DecorationCount && files.DecorationAlpha[d];
    }
    TargetTowerTexture = std::move(t.TargetTower);
    PreviewTexture = std::move(t.Base);
    PreviewFrameTexture = std::move(t.Ground);
    GroundAlphaBlend = files.GroundAlpha;
    PreviewFrame2Texture = std::move(t.Stones);
    MinMarkerTexture = std::move(t.MinMarker);
    MaxMarkerTexture = std::move(t.MaxMarker);
    ShineTexture = std::move(t.Shine);
    DistortTexture = std::move(t.Distort);
    if (files.Distort.empty())
        DistortionOn = false;
    PelkTexture = std::move(t.Pelk);
    PelkLayoutFile = files.PelkLayout;
    PelkLayout = t.PelkLayout;
}

// The models draw with copies of the level's textures.
void DressModels()
{
    // Base and ground get the texture on their first object only, while a decoration gets it on
    // each of its objects.
    if (BaseModel && !BaseModel->Objects.empty())
        BaseModel->Objects[0]->Texture = PreviewTexture;
    if (GroundModel && !GroundModel->Objects.empty())
        GroundModel->Objects[0]->Texture = PreviewFrameTexture;
    for (int d = 1; d <= LevelData.DecorationCount; ++d)
        if (Decorations[d].Model)
            for (auto& object : Decorations[d].Model->Objects)
                object->Texture = DecorationTextures[d];
}

void ReleaseTextures()
{
    // Assigning an empty texture clears the variable but leaves it ready for another load.
    for (TQVTexture* texture :
         {&BlackTexture, &ParticleTexture, &NextPicture, &TargetTowerTexture, &PreviewTexture, &PreviewFrameTexture,
          &PreviewFrame2Texture, &MinMarkerTexture, &MaxMarkerTexture, &ShineTexture, &DistortTexture, &PelkTexture})
        *texture = TQVTexture();
    for (TQVTexture& texture : DecorationTextures)
        texture = TQVTexture();
}

} // namespace

bool TMainGame::LoadLevelResources(bool LoadTextures, bool LoadMeshes, bool FirstTime)
{
    ResourceError.clear();
    try {
        // Every file is found and read before anything of the level before
        // is freed.
        TLevelMeshFiles meshFiles;
        TLevelTextureFiles textureFiles;
        std::vector<std::string> files;
        const auto add = [&files](const std::vector<std::string>& more) {
            files.insert(files.end(), more.begin(), more.end());
        };
        int decorations = LevelData.DecorationCount;
        if (LoadMeshes) {
            meshFiles = ChooseMeshFiles(LevelData, OutlineOn, rtl::FileExists);
            decorations = meshFiles.DecorationCount;
            if (FirstTime)
                add(FirstTimeMeshFiles());
            add(MeshFileList(meshFiles, LevelData.KindCount));
        }
        if (LoadTextures) {
            const bool distortion = RenderTargetReady && DistortionOn;
            textureFiles =
                ChooseTextureFiles(LevelData, static_cast<uint8_t>(decorations), distortion, rtl::FileExists);
            if (FirstTime)
                add(FirstTimeTextureFiles());
            // The decorations' pictures are not among the files that must
            // be there: a decoration goes without its picture.
            add(TextureFileList(textureFiles, 0));
        }
        CheckFilesExist(files, rtl::FileExists);
        TLevelMeshes meshes;
        TLevelTextures textures;
        if (LoadMeshes) {
            meshes = ReadMeshes(meshFiles, FirstTime);
            decorations = meshes.DecorationCount;
        }
        if (LoadTextures)
            textures = ReadTextures(textureFiles, decorations, FirstTime);

        if (LoadMeshes)
            PlaceMeshes(meshes, FirstTime);
        if (LoadTextures)
            PlaceTextures(textures, textureFiles, FirstTime);
        DressModels();
    } catch (const std::exception& e) {
        ResourceError = e.what();
        std::fprintf(stderr, "%s\n", ResourceError.c_str());
        return false;
    }
    return true;
}

void TMainGame::FreeGameResources()
{
    FreeDecorationMeshes();
    // Reset together with the models, so that loops over the decorations do not reach the freed
    // entries.
    LevelData.DecorationCount = 0;
    for (int k = 1; k <= MaxKinds; ++k)
        FreeStoneMeshes(k);
    DestroyShadow(BaseShadow);
    for (TQVModel** model : {&TargetStoneModel, &GoalTModel, &GoalLModel, &GoalRModel, &BaseModel, &GroundModel,
                             &BaseOutlineModel, &GroundOutlineModel})
        DestroyModel(*model);
    ReleaseTextures();
    // The sky box gives up its contents, but the object itself is not deleted here.
    if (SkyBox)
        SkyBox->Destroy();
    FreePhysicsWorld();
}
