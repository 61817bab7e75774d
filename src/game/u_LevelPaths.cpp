/*
 * Chooses the path of each resource a level needs, using the caller's existence test to prefer the
 * level's own file over a common one; nothing is opened here. The Choose functions fill structs
 * with the picks, the list functions flatten those into load order, and LevelFiles joins
 * everything into one list that CheckFilesExist can verify. Meshes have to be chosen before
 * textures, because the number of decoration meshes found decides how many decoration textures are
 * picked.
 */
#include "game/u_LevelPaths.h"

#include "game/u_GameTypes.h"
#include "platform/rtl/rtl_files.h"
#include "platform/rtl/rtl_strings.h"

namespace {

std::string Either(const std::string& own, const std::string& common, const TFileTest& exists)
{
    // The common path is returned untested, so a missing common file first shows when it is opened
    // or when CheckFilesExist meets it.
    return exists(own) ? own : common;
}

// The theme's own file, else the common one; without a theme, the common one
// (an empty theme never forms a path).
std::string Themed(const std::string& folder, const std::string& theme, const std::string& name,
                   const TFileTest& exists)
{
    // Theme "XX" and name "G.K4M" in folder "Meshes\" give "Meshes\XX\G.K4M" if that exists, else
    // "Meshes\G.K4M".
    return theme.empty() ? folder + name : Either(folder + theme + "\\" + name, folder + name, exists);
}

// The stone mesh of a style letter: "MESHES\STONES\" + letter + shape, else
// the plain stone of the shape.
std::string StyledStone(const std::string& style, size_t letter, const std::string& shape, const TFileTest& exists)
{
    const std::string dummy = "MESHES\\STONES\\DUMMY" + shape + ".K4M";
    // A style too short for the wanted letter gets the plain stone without a file test. With style
    // "A", letter 0 is looked up, but letter 1 ends here. Without this check substr could run past
    // the end and throw.
    if (letter >= style.size())
        return dummy;
    return Either("MESHES\\STONES\\" + style.substr(letter, 1) + shape + ".K4M", dummy, exists);
}

TSkyBoxFiles SkyBoxFiles(const std::string& name, const TFileTest& exists)
{
    const std::string folder = "TEXTURES\\SKYBOX\\";
    // The N face alone stands for the whole set of six; the other five are not tested. A six-face
    // set also wins over a single texture of the same name.
    if (exists(folder + name + "N.K4G"))
        return {folder + name, ".K4G", false};
    if (exists(folder + name + ".K4G"))
        return {folder + name, ".K4G", true};
    // Both fallbacks have SingleTexture false, so Files() expands ZERO and DEFAULT into six names
    // each.
    if (name.empty())
        return {folder + "ZERO", ".K4P", false};
    return {folder + "DEFAULT", ".K4G", false};
}

std::string BackPictureFile(const std::string& name, const TFileTest& exists)
{
    // The level's own picture is looked for as .K4G, while both fallbacks below are .K4P.
    const std::string own = "TEXTURES\\SKYPICS\\" + name + ".K4G";
    if (exists(own))
        return own;
    return name.empty() ? "TEXTURES\\SKYPICS\\ZERO.K4P" : "TEXTURES\\SKYPICS\\DEFAULT.K4P";
}

std::string TargetTowerFile(const std::string& name, const TFileTest& exists)
{
    if (!name.empty()) {
        // The order of the extensions is the priority: if both files exist, the .K4P one is
        // returned.
        for (const char* ext : {".K4P", ".K4G"}) {
            const std::string own = "TEXTURES\\STONES\\" + name + ext;
            if (exists(own))
                return own;
        }
    }
    return "TEXTURES\\STONES\\NEUTRAL.K4G";
}

} // namespace

std::vector<std::string> TSkyBoxFiles::Files() const
{
    if (SingleTexture)
        return {Base + Ext};
    std::vector<std::string> files;
    // The letter goes between base and extension, so "TEXTURES\SKYBOX\DEFAULT" with ".K4G" starts
    // the list with "TEXTURES\SKYBOX\DEFAULTN.K4G".
    for (const char* face : {"N", "E", "S", "W", "U", "D"})
        files.push_back(Base + face + Ext);
    return files;
}

std::vector<std::string> FirstTimeMeshFiles()
{
    return {"Meshes\\TGRStone.K4M", "Meshes\\GoalT.K4M", "Meshes\\GoalL.K4M", "Meshes\\GoalR.K4M"};
}

std::vector<std::string> FirstTimeTextureFiles()
{
    return {"TEXTURES\\BLACK.K4G", "TEXTURES\\PARTICLE.K4P"};
}

std::string GroundCollisionFile(const std::string& meshTheme, const TFileTest& exists)
{
    return Themed("COLS\\", meshTheme, "G.COL", exists);
}

std::string BaseCollisionFile(const std::string& baseName, const TFileTest& exists)
{
    return Either("COLS\\SOCKLE\\" + baseName + ".COL", "COLS\\SOCKLE\\DEFAULT.COL", exists);
}

std::string StoneCollisionFile(int shape)
{
    // Shape 7 gives "COLS\STONES\7.COL".
    return "COLS\\STONES\\" + std::to_string(shape) + ".COL";
}

std::vector<TSoundFile> LevelSoundFiles(const std::string& soundSet, int soundCount, const TFileTest& exists)
{
    std::vector<TSoundFile> sounds;
    // A soundCount of 5 gives sounds 3 and 4 in slots 5 and 6; a soundCount of 3 or less gives an
    // empty list.
    for (int n = 3; n <= soundCount - 1; ++n) {
        const std::string own = "SOUNDS\\" + soundSet + "\\S" + std::to_string(n) + ".K4V";
        // Own records which branch was taken, so a caller need not compare paths. The common path
        // goes in without a test.
        if (exists(own))
            sounds.push_back({n + 2, own, true});
        else
            sounds.push_back({n + 2, "SOUNDS\\S" + std::to_string(n) + ".K4V", false});
    }
    return sounds;
}

TLevelMeshFiles ChooseMeshFiles(const TLevelData& level, bool outlineOn, const TFileTest& exists)
{
    TLevelMeshFiles m;
    for (int d = 1; d <= MaxDecorations; ++d) {
        const std::string file = "Meshes\\" + level.DecorationSet + ".ADD\\" + std::to_string(d) + ".K4M";
        if (!exists(file))
            break;
        // Entry 0 stays empty. The count rises only once the file is found, so it also serves as
        // the number of textures to choose in ChooseTextureFiles.
        m.Decorations[d] = file;
        m.DecorationCount = static_cast<uint8_t>(d);
    }
    m.Base = Either("Meshes\\Sockle\\" + level.BaseName + ".K4M", "Meshes\\Sockle\\DEFAULT.K4M", exists);
    // The outline look swaps the mesh name itself, so its fallback is the common "GComix.K4M" and
    // not the common "G.K4M".
    m.Ground = Themed("Meshes\\", level.MeshTheme, outlineOn ? "GComix.K4M" : "G.K4M", exists);
    if (outlineOn) {
        // The base's outline falls back to the common base's outline, not to
        // the base itself (which would cover the base in the outline colour).
        m.BaseOutline = Either("Meshes\\Sockle\\" + level.BaseName + "S.K4M", "Meshes\\Sockle\\DEFAULTS.K4M", exists);
        m.GroundOutline = Themed("Meshes\\", level.MeshTheme, "GComixS.K4M", exists);
    }
    // The second bound keeps k inside the tables if KindCount is larger than MaxKinds.
    // MeshFileList and LevelFiles repeat it.
    for (int k = 1; k <= level.KindCount && k <= MaxKinds; ++k) {
        const std::string s = std::to_string(level.ShapeNumber[k]);
        m.Stones[k] = StyledStone(level.StoneStyle, 0, s, exists);
        // The hull is the plain mesh whatever the style.
        m.Hulls[k] = "MESHES\\STONES\\DUMMY" + s + ".K4M";
        // Filled without the outline look too, then from the second style letter: style "AB" and
        // shape 4 give "A4.K4M" as the stone and "B4.K4M" here, each if it exists.
        m.StoneOutlines[k] =
            outlineOn ? "MESHES\\STONES\\Comix" + s + ".K4M" : StyledStone(level.StoneStyle, 1, s, exists);
    }
    return m;
}

TLevelTextureFiles ChooseTextureFiles(const TLevelData& level, uint8_t decorationCount, bool distortion,
                                      const TFileTest& exists)
{
    TLevelTextureFiles t;
    const std::string& theme = level.TextureTheme;
    t.Sky = SkyBoxFiles(level.SkyBoxName, exists);
    t.BackPicture = BackPictureFile(level.BackPicture, exists);
    for (int d = 1; d <= decorationCount && d <= MaxDecorations; ++d) {
        const std::string base = "TEXTURES\\" + level.DecorationSet + ".ADD\\" + std::to_string(d);
        // True only for the set's own .K4P. The .K4G and the common AddOn texture both leave the
        // flag false.
        t.DecorationAlpha[d] = exists(base + ".K4P");
        t.Decorations[d] = t.DecorationAlpha[d] ? base + ".K4P" : Either(base + ".K4G", "TEXTURES\\AddOn.K4G", exists);
    }
    t.TargetTower = TargetTowerFile(level.TargetTexture, exists);
    t.Base = Themed("TEXTURES\\", theme, "Sockle.K4G", exists);
    const std::string ownGround = "TEXTURES\\" + theme + "\\Ground.K4P";
    // The theme is tested first because an empty one would leave a path with a doubled backslash.
    // GroundAlpha then tells which extension was chosen.
    t.GroundAlpha = !theme.empty() && exists(ownGround);
    t.Ground = t.GroundAlpha ? ownGround : Themed("TEXTURES\\", theme, "Ground.K4G", exists);
    t.Stones = Either("TEXTURES\\STONES\\" + level.StoneTexture + ".K4G", "TEXTURES\\STONES\\DEFAULT.K4G", exists);
    // A mirrored level uses "MinS.K4P" and "MaxS.K4P", both in the theme and as the common files.
    const std::string mirror = level.Mirror ? "S" : "";
    t.MinMarker = Themed("TEXTURES\\", theme, "Min" + mirror + ".K4P", exists);
    t.MaxMarker = Themed("TEXTURES\\", theme, "Max" + mirror + ".K4P", exists);
    t.Shine = Either("TEXTURES\\STONES\\" + level.EnvMapTexture + ".K4G", "TEXTURES\\STONES\\SPHERE.K4G", exists);
    if (distortion)
        t.Distort = Themed("TEXTURES\\", theme, "DISORT.K4G", exists);
    const std::string ownPelk = "TEXTURES\\" + theme + "\\PELK.K4P";
    // The layout follows the picture: a theme's PELK.CFG counts only together with the theme's own
    // PELK.K4P. A theme with the picture alone gets the common layout.
    if (!theme.empty() && exists(ownPelk)) {
        t.Pelk = ownPelk;
        t.PelkLayout = Themed("TEXTURES\\", theme, "PELK.CFG", exists);
    } else {
        t.Pelk = "TEXTURES\\PELK.K4P";
        t.PelkLayout = "TEXTURES\\PELK.CFG";
    }
    return t;
}

std::vector<std::string> MeshFileList(const TLevelMeshFiles& m, int kindCount)
{
    std::vector<std::string> files;
    for (int d = 1; d <= m.DecorationCount; ++d)
        files.push_back(m.Decorations[d]);
    // Both outline names are empty when the outline look is off, and the empty test drops them
    // here.
    for (const std::string* file : {&m.Base, &m.Ground, &m.BaseOutline, &m.GroundOutline})
        if (!file->empty())
            files.push_back(*file);
    // These names are added without an empty test, so kindCount must not exceed the KindCount the
    // choices were made with. Two kinds add six names.
    for (int k = 1; k <= kindCount && k <= MaxKinds; ++k)
        for (const std::string* file : {&m.Stones[k], &m.Hulls[k], &m.StoneOutlines[k]})
            files.push_back(*file);
    return files;
}

std::vector<std::string> TextureFileList(const TLevelTextureFiles& t, int decorationCount)
{
    std::vector<std::string> files{t.BackPicture};
    for (int d = 1; d <= decorationCount && d <= MaxDecorations; ++d)
        files.push_back(t.Decorations[d]);
    // Distort is the entry that may be empty, when ChooseTextureFiles ran without distortion.
    for (const std::string* file : {&t.TargetTower, &t.Base, &t.Ground, &t.Stones, &t.MinMarker, &t.MaxMarker, &t.Shine,
                                    &t.Distort, &t.Pelk, &t.PelkLayout})
        if (!file->empty())
            files.push_back(*file);
    return files;
}

std::vector<std::string> LevelFiles(const TLevelData& level, bool outlineOn, bool distortion, int soundCount,
                                    const TFileTest& exists)
{
    std::vector<std::string> files;
    const auto add = [&files](const std::vector<std::string>& more) {
        files.insert(files.end(), more.begin(), more.end());
    };
    files.push_back(GroundCollisionFile(level.MeshTheme, exists));
    files.push_back(BaseCollisionFile(level.BaseName, exists));
    for (int k = 1; k <= level.KindCount && k <= MaxKinds; ++k)
        files.push_back(StoneCollisionFile(level.ShapeNumber[k]));
    for (const TSoundFile& sound : LevelSoundFiles(level.SoundSet, soundCount, exists))
        files.push_back(sound.Path);
    add(FirstTimeMeshFiles());
    // Kept in a variable because its DecorationCount is needed for the texture choice and the
    // texture list below.
    const TLevelMeshFiles m = ChooseMeshFiles(level, outlineOn, exists);
    add(MeshFileList(m, level.KindCount));
    add(FirstTimeTextureFiles());
    const TLevelTextureFiles t = ChooseTextureFiles(level, m.DecorationCount, distortion, exists);
    // The faces are added separately because TextureFileList leaves them out.
    add(t.Sky.Files());
    add(TextureFileList(t, m.DecorationCount));
    return files;
}

void CheckFilesExist(const std::vector<std::string>& files, const TFileTest& exists)
{
    // The list's order decides which missing file is reported: with the list from LevelFiles, a
    // missing collision file is named before a missing mesh.
    for (const std::string& file : files)
        if (!file.empty() && !exists(file))
            throw rtl::EFOpenError("Cannot open file " + rtl::QuotedPath(file) + ": no such file");
}
