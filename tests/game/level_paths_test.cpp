// Which file each level resource comes from: the level's own when it exists,
// else the common one, case by case.
#include "game/u_LevelPaths.h"

#include <gtest/gtest.h>

#include <set>

#include "game/u_GameTypes.h"
#include "platform/rtl/rtl_files.h"
#include "support/hostile_bytes.h"

namespace {

// A data folder holding exactly the named files.
TFileTest Holding(std::set<std::string> files)
{
    // The init-capture moves the set into the closure, so the predicate owns its names and stays
    // usable after Holding returns. Matching is exact and tells upper from lower case:
    // "Meshes\\G.K4M" and "MESHES\\G.K4M" would be two files here, so a held name must be spelled
    // just as the chooser builds it.
    return [files = std::move(files)](const std::string& name) { return files.count(name) > 0; };
}

// The common starting point of the tests. The mesh, texture and sound themes are all ICE, while
// decorations and base have names of their own, so a path built from the wrong field shows up in
// the result.
TLevelData Level()
{
    TLevelData level;
    level.MeshTheme = "ICE";
    level.TextureTheme = "ICE";
    level.DecorationSet = "MILL";
    level.SoundSet = "ICE";
    level.BaseName = "ROCK";
    // One letter for each use: the first picks the stone's mesh and the second its outline, so
    // shape 3 asks for A3 and B3.
    level.StoneStyle = "AB";
    level.KindCount = 2;
    // Kinds count from 1 and entry 0 is left alone. The shape numbers differ from the kind
    // numbers, so mixing up the two gives a wrong path, and 12 shows that a number of two digits
    // goes into the name whole.
    level.ShapeNumber[1] = 3;
    level.ShapeNumber[2] = 12;
    return level;
}

// One row of the table: a change to the common level, the files that exist, and the one result
// field to look at.
struct TextureCase {
    const char* what;
    // A plain function pointer, so the lambdas in the table can't capture anything; whatever a
    // case needs must stand in its own body.
    void (*edit)(TLevelData&);
    std::set<std::string> files;
    // A pointer to member lets one loop check a different field for each row.
    std::string TLevelTextureFiles::*field;
    std::string expected;
};

// Where a texture can have alpha, a row holds both the .K4P and the .K4G file to show that .K4P is
// taken first. The "no target texture" row holds a file named by the extension alone, which proves
// that an empty name goes straight to NEUTRAL without a lookup. A mirrored marker looks only for
// the name with S: the theme's plain Min.K4P is there, yet the common MinS.K4P is chosen.
TEST(LevelPaths, EachTextureTakesTheLevelsOwnFileElseItsFallback)
{
    // The message box and its layout are chosen as a pair. A theme's PELK.CFG counts only beside
    // the theme's own PELK.K4P; if the picture is the common one, so is the layout, as a layout
    // made for another picture would not fit.
    const std::vector<TextureCase> cases = {
        {"back picture of its own",
         [](TLevelData& l) { l.BackPicture = "HILLS"; },
         {"TEXTURES\\SKYPICS\\HILLS.K4G"},
         &TLevelTextureFiles::BackPicture,
         "TEXTURES\\SKYPICS\\HILLS.K4G"},
        {"back picture missing",
         [](TLevelData& l) { l.BackPicture = "HILLS"; },
         {},
         &TLevelTextureFiles::BackPicture,
         "TEXTURES\\SKYPICS\\DEFAULT.K4P"},
        {"no back picture",
         [](TLevelData& l) { l.BackPicture = ""; },
         {},
         &TLevelTextureFiles::BackPicture,
         "TEXTURES\\SKYPICS\\ZERO.K4P"},
        {"target texture with alpha",
         [](TLevelData& l) { l.TargetTexture = "GLASS"; },
         {"TEXTURES\\STONES\\GLASS.K4P", "TEXTURES\\STONES\\GLASS.K4G"},
         &TLevelTextureFiles::TargetTower,
         "TEXTURES\\STONES\\GLASS.K4P"},
        {"target texture without",
         [](TLevelData& l) { l.TargetTexture = "GLASS"; },
         {"TEXTURES\\STONES\\GLASS.K4G"},
         &TLevelTextureFiles::TargetTower,
         "TEXTURES\\STONES\\GLASS.K4G"},
        {"target texture missing",
         [](TLevelData& l) { l.TargetTexture = "GLASS"; },
         {},
         &TLevelTextureFiles::TargetTower,
         "TEXTURES\\STONES\\NEUTRAL.K4G"},
        {"no target texture",
         [](TLevelData& l) { l.TargetTexture = ""; },
         {"TEXTURES\\STONES\\.K4P"},
         &TLevelTextureFiles::TargetTower,
         "TEXTURES\\STONES\\NEUTRAL.K4G"},
        {"themed base",
         [](TLevelData&) {},
         {"TEXTURES\\ICE\\Sockle.K4G"},
         &TLevelTextureFiles::Base,
         "TEXTURES\\ICE\\Sockle.K4G"},
        {"common base", [](TLevelData&) {}, {}, &TLevelTextureFiles::Base, "TEXTURES\\Sockle.K4G"},
        {"themed ground with alpha",
         [](TLevelData&) {},
         {"TEXTURES\\ICE\\Ground.K4P", "TEXTURES\\ICE\\Ground.K4G"},
         &TLevelTextureFiles::Ground,
         "TEXTURES\\ICE\\Ground.K4P"},
        {"themed ground",
         [](TLevelData&) {},
         {"TEXTURES\\ICE\\Ground.K4G"},
         &TLevelTextureFiles::Ground,
         "TEXTURES\\ICE\\Ground.K4G"},
        {"common ground", [](TLevelData&) {}, {}, &TLevelTextureFiles::Ground, "TEXTURES\\Ground.K4G"},
        {"stone texture",
         [](TLevelData& l) { l.StoneTexture = "WOOD"; },
         {"TEXTURES\\STONES\\WOOD.K4G"},
         &TLevelTextureFiles::Stones,
         "TEXTURES\\STONES\\WOOD.K4G"},
        {"stone texture missing",
         [](TLevelData& l) { l.StoneTexture = "WOOD"; },
         {},
         &TLevelTextureFiles::Stones,
         "TEXTURES\\STONES\\DEFAULT.K4G"},
        {"themed marker",
         [](TLevelData&) {},
         {"TEXTURES\\ICE\\Min.K4P"},
         &TLevelTextureFiles::MinMarker,
         "TEXTURES\\ICE\\Min.K4P"},
        {"mirrored marker",
         [](TLevelData& l) { l.Mirror = true; },
         {"TEXTURES\\ICE\\Min.K4P"},
         &TLevelTextureFiles::MinMarker,
         "TEXTURES\\MinS.K4P"},
        {"themed mirrored marker",
         [](TLevelData& l) { l.Mirror = true; },
         {"TEXTURES\\ICE\\MaxS.K4P"},
         &TLevelTextureFiles::MaxMarker,
         "TEXTURES\\ICE\\MaxS.K4P"},
        {"common marker", [](TLevelData&) {}, {}, &TLevelTextureFiles::MaxMarker, "TEXTURES\\Max.K4P"},
        {"shine",
         [](TLevelData& l) { l.EnvMapTexture = "CHROME"; },
         {"TEXTURES\\STONES\\CHROME.K4G"},
         &TLevelTextureFiles::Shine,
         "TEXTURES\\STONES\\CHROME.K4G"},
        {"shine missing",
         [](TLevelData& l) { l.EnvMapTexture = "CHROME"; },
         {},
         &TLevelTextureFiles::Shine,
         "TEXTURES\\STONES\\SPHERE.K4G"},
        {"themed message box",
         [](TLevelData&) {},
         {"TEXTURES\\ICE\\PELK.K4P", "TEXTURES\\ICE\\PELK.CFG"},
         &TLevelTextureFiles::PelkLayout,
         "TEXTURES\\ICE\\PELK.CFG"},
        {"themed box, common layout",
         [](TLevelData&) {},
         {"TEXTURES\\ICE\\PELK.K4P"},
         &TLevelTextureFiles::PelkLayout,
         "TEXTURES\\PELK.CFG"},
        {"common box with its layout",
         [](TLevelData&) {},
         {"TEXTURES\\ICE\\PELK.CFG"},
         &TLevelTextureFiles::Pelk,
         "TEXTURES\\PELK.K4P"},
        {"common box, the theme's layout unused",
         [](TLevelData&) {},
         {"TEXTURES\\ICE\\PELK.CFG"},
         &TLevelTextureFiles::PelkLayout,
         "TEXTURES\\PELK.CFG"},
    };
    for (const TextureCase& c : cases) {
        // A fresh level for each row, so that one row's edit, such as Mirror, can't leak into the
        // next.
        TLevelData level = Level();
        c.edit(level);
        // No decorations and no render target: neither matters to the fields in the table.
        const TLevelTextureFiles t = ChooseTextureFiles(level, 0, false, Holding(c.files));
        // The row's text goes into the message, since the line number is the same for all rows.
        EXPECT_EQ(t.*(c.field), c.expected) << c.what;
    }
}

// GroundAlpha has to agree with the extension picked: true for .K4P, false for the themed .K4G and
// for the common ground, which is a .K4G too.
TEST(LevelPaths, TheGroundsAlphaFollowsItsFileAndDistortionOnlyWithTheRenderTarget)
{
    TLevelData level = Level();
    EXPECT_TRUE(ChooseTextureFiles(level, 0, false, Holding({"TEXTURES\\ICE\\Ground.K4P"})).GroundAlpha);
    EXPECT_FALSE(ChooseTextureFiles(level, 0, false, Holding({"TEXTURES\\ICE\\Ground.K4G"})).GroundAlpha);
    EXPECT_FALSE(ChooseTextureFiles(level, 0, false, Holding({})).GroundAlpha);
    // The theme's file exists here, so the empty result comes from the render target flag alone.
    // With the flag on, the same folder gives the themed file, and an empty folder the common one.
    EXPECT_EQ(ChooseTextureFiles(level, 0, false, Holding({"TEXTURES\\ICE\\DISORT.K4G"})).Distort, "");
    EXPECT_EQ(ChooseTextureFiles(level, 0, true, Holding({"TEXTURES\\ICE\\DISORT.K4G"})).Distort,
              "TEXTURES\\ICE\\DISORT.K4G");
    EXPECT_EQ(ChooseTextureFiles(level, 0, true, Holding({})).Distort, "TEXTURES\\DISORT.K4G");
}

// The face N stands for the whole set of six. With DUSKN present the six faces win even though
// DUSK.K4G exists too; with DUSKE alone the set doesn't count as found and DEFAULT is taken.
TEST(LevelPaths, TheSkyBoxTakesSixFacesOrOnePictureOrTheZeroOrDefaultSet)
{
    struct Case {
        std::string name;
        std::set<std::string> files;
        // The base has no face letter and no extension; Files() puts the full names together from
        // the two.
        std::string base, ext;
        bool single;
    } cases[] = {
        {"DUSK",
         {"TEXTURES\\SKYBOX\\DUSKN.K4G", "TEXTURES\\SKYBOX\\DUSK.K4G"},
         "TEXTURES\\SKYBOX\\DUSK",
         ".K4G",
         false},
        {"DUSK", {"TEXTURES\\SKYBOX\\DUSK.K4G"}, "TEXTURES\\SKYBOX\\DUSK", ".K4G", true},
        {"DUSK", {"TEXTURES\\SKYBOX\\DUSKE.K4G"}, "TEXTURES\\SKYBOX\\DEFAULT", ".K4G", false},
        {"", {}, "TEXTURES\\SKYBOX\\ZERO", ".K4P", false},
        // An empty name finds faces named by the letters alone first.
        {"", {"TEXTURES\\SKYBOX\\N.K4G"}, "TEXTURES\\SKYBOX\\", ".K4G", false},
    };
    for (const Case& c : cases) {
        TLevelData level = Level();
        level.SkyBoxName = c.name;
        const TSkyBoxFiles sky = ChooseTextureFiles(level, 0, false, Holding(c.files)).Sky;
        EXPECT_EQ(sky.Base, c.base) << c.name;
        EXPECT_EQ(sky.Ext, c.ext) << c.name;
        EXPECT_EQ(sky.SingleTexture, c.single) << c.name;
        // The list must follow the flag, as one picture is one file and a set is six, whether or
        // not the files exist.
        EXPECT_EQ(sky.Files().size(), c.single ? 1u : 6u);
    }
    // Built by hand, without the chooser, to pin down how a face's name is made: base, letter,
    // extension, with D as the last face.
    TSkyBoxFiles six{"TEXTURES\\SKYBOX\\DEFAULT", ".K4G", false};
    EXPECT_EQ(six.Files().back(), "TEXTURES\\SKYBOX\\DEFAULTD.K4G");
}

// The outline look changes the ground, the base's outline and the stones' outlines, but not the
// stones themselves.
TEST(LevelPaths, MeshesFollowTheThemeTheStyleLettersAndTheOutlineLook)
{
    const TLevelData level = Level();
    // A3 and B12 exist, but A12 and B3 don't, so each kind finds one of its two meshes and falls
    // back for the other.
    const std::set<std::string> files = {"Meshes\\Sockle\\ROCK.K4M", "Meshes\\ICE\\G.K4M", "MESHES\\STONES\\A3.K4M",
                                         "MESHES\\STONES\\B12.K4M"};
    const TLevelMeshFiles plain = ChooseMeshFiles(level, false, Holding(files));
    EXPECT_EQ(plain.Base, "Meshes\\Sockle\\ROCK.K4M");
    EXPECT_EQ(plain.Ground, "Meshes\\ICE\\G.K4M");
    EXPECT_EQ(plain.BaseOutline, "");
    EXPECT_EQ(plain.GroundOutline, "");
    EXPECT_EQ(plain.Stones[1], "MESHES\\STONES\\A3.K4M");
    // B12 exists but belongs to the outline letter. The stone asks for A12, doesn't find it and
    // takes the DUMMY of the same shape number.
    EXPECT_EQ(plain.Stones[2], "MESHES\\STONES\\DUMMY12.K4M");
    EXPECT_EQ(plain.StoneOutlines[1], "MESHES\\STONES\\DUMMY3.K4M");
    EXPECT_EQ(plain.StoneOutlines[2], "MESHES\\STONES\\B12.K4M");
    EXPECT_EQ(plain.Hulls[1], "MESHES\\STONES\\DUMMY3.K4M"); // always the plain stone
    EXPECT_EQ(plain.Hulls[3], "");                           // no third kind

    const TLevelMeshFiles outlined = ChooseMeshFiles(level, true, Holding(files));
    // The themed ground is still in the folder, so this shows that the outline look passes over
    // the theme altogether.
    EXPECT_EQ(outlined.Ground, "Meshes\\GComix.K4M");
    EXPECT_EQ(outlined.GroundOutline, "Meshes\\GComixS.K4M");
    // The base's outline falls back to the common base's outline.
    EXPECT_EQ(outlined.BaseOutline, "Meshes\\Sockle\\DEFAULTS.K4M");
    // An S after the base's name marks its outline: ROCK gives ROCKS.
    EXPECT_EQ(ChooseMeshFiles(level, true, Holding({"Meshes\\Sockle\\ROCKS.K4M"})).BaseOutline,
              "Meshes\\Sockle\\ROCKS.K4M");
    // The name is returned although the folder lacks the file. The chooser reports nothing;
    // CheckFilesExist is what turns such a name into an error.
    EXPECT_EQ(outlined.StoneOutlines[2], "MESHES\\STONES\\Comix12.K4M"); // no fallback
    EXPECT_EQ(outlined.Stones[1], "MESHES\\STONES\\A3.K4M");

    // The plain look's theme "XX" finds nothing and takes the common files.
    TLevelData xx = level;
    // Both names are set because the ground follows MeshTheme and the base follows BaseName;
    // changing one would leave the other on its own file.
    xx.MeshTheme = xx.BaseName = NoTheme;
    const TLevelMeshFiles common = ChooseMeshFiles(xx, false, Holding(files));
    EXPECT_EQ(common.Ground, "Meshes\\G.K4M");
    EXPECT_EQ(common.Base, "Meshes\\Sockle\\DEFAULT.K4M");
}

// The count is found by asking for 1, 2, 3 and so on until a name isn't there, so files after a
// gap are never reached.
TEST(LevelPaths, DecorationsCountFromOneAndStopAtTheFirstGap)
{
    const TLevelData level = Level();
    const std::string one = "Meshes\\MILL.ADD\\1.K4M", two = "Meshes\\MILL.ADD\\2.K4M",
                      three = "Meshes\\MILL.ADD\\3.K4M";
    EXPECT_EQ(ChooseMeshFiles(level, false, Holding({one, two})).DecorationCount, 2);
    EXPECT_EQ(ChooseMeshFiles(level, false, Holding({})).DecorationCount, 0);
    const TLevelMeshFiles gap = ChooseMeshFiles(level, false, Holding({one, three}));
    // Files 1 and 3 exist: the search ends at 2, the count is 1, and entry 3 stays empty although
    // its file is there.
    EXPECT_EQ(gap.DecorationCount, 1);
    EXPECT_EQ(gap.Decorations[3], "");
    // Without number 1 the count is zero, however many files follow.
    EXPECT_EQ(ChooseMeshFiles(level, false, Holding({two, three})).DecorationCount, 0);

    // Their textures: with alpha, without, or the common one.
    const TLevelTextureFiles t = ChooseTextureFiles(
        level, 3, false,
        Holding({"TEXTURES\\MILL.ADD\\1.K4P", "TEXTURES\\MILL.ADD\\1.K4G", "TEXTURES\\MILL.ADD\\2.K4G"}));
    // The textures are chosen for the three decorations asked for, without stopping at a gap: the
    // third has no file of its own and gets the common one. The alpha flag follows the extension
    // taken, so it is true for the first only.
    EXPECT_EQ(t.Decorations[1], "TEXTURES\\MILL.ADD\\1.K4P");
    EXPECT_TRUE(t.DecorationAlpha[1]);
    EXPECT_EQ(t.Decorations[2], "TEXTURES\\MILL.ADD\\2.K4G");
    EXPECT_FALSE(t.DecorationAlpha[2]);
    EXPECT_EQ(t.Decorations[3], "TEXTURES\\AddOn.K4G");
    EXPECT_FALSE(t.DecorationAlpha[3]);
}

TEST(LevelPaths, CollisionsAndSoundsFallBackToTheCommonFiles)
{
    EXPECT_EQ(GroundCollisionFile("ICE", Holding({"COLS\\ICE\\G.COL"})), "COLS\\ICE\\G.COL");
    EXPECT_EQ(GroundCollisionFile("ICE", Holding({})), "COLS\\G.COL");
    EXPECT_EQ(BaseCollisionFile("ROCK", Holding({"COLS\\SOCKLE\\ROCK.COL"})), "COLS\\SOCKLE\\ROCK.COL");
    EXPECT_EQ(BaseCollisionFile("ROCK", Holding({})), "COLS\\SOCKLE\\DEFAULT.COL");
    // Takes no file test, so there is no fallback: the path is made from the shape number alone.
    EXPECT_EQ(StoneCollisionFile(12), "COLS\\STONES\\12.COL");

    // The count is one past the last sound number: 16 gives sounds 3 to 15, which is 13 entries.
    // Entry i holds sound i + 3 in slot i + 5, so sound 5 is entry 2 in slot 7 and sound 15 is the
    // last in slot 17. The theme's S1 is in the folder to show that it is ignored.
    const std::vector<TSoundFile> sounds =
        LevelSoundFiles("ICE", 16, Holding({"SOUNDS\\ICE\\S5.K4V", "SOUNDS\\ICE\\S12.K4V", "SOUNDS\\ICE\\S1.K4V"}));
    ASSERT_EQ(sounds.size(), 13u); // sounds 3..15; 0..2 are never the level's
    EXPECT_EQ(sounds.front().Slot, 5);
    EXPECT_EQ(sounds.front().Path, "SOUNDS\\S3.K4V");
    EXPECT_FALSE(sounds.front().Own);
    EXPECT_EQ(sounds[2].Slot, 7);
    EXPECT_EQ(sounds[2].Path, "SOUNDS\\ICE\\S5.K4V");
    EXPECT_TRUE(sounds[2].Own);
    EXPECT_EQ(sounds[9].Path, "SOUNDS\\ICE\\S12.K4V");
    EXPECT_EQ(sounds.back().Slot, 17);
    // With a count of 3 the first level sound is already out of range, and the list is empty.
    EXPECT_TRUE(LevelSoundFiles("ICE", 3, Holding({})).empty());
}

TEST(LevelPaths, AMissingFileIsNamed)
{
    // Empty names are skipped, since the choosers leave a path empty where nothing is to be
    // loaded, such as an outline in the plain look.
    EXPECT_NO_THROW(CheckFilesExist({"A", "", "B"}, Holding({"A", "B"})));
    // A try block instead of EXPECT_THROW because the message has to be read; ADD_FAILURE catches
    // the case where nothing is thrown.
    try {
        CheckFilesExist({"A", "MESHES\\STONES\\Comix4.K4M"}, Holding({"A"}));
        ADD_FAILURE() << "no error";
    } catch (const rtl::EFOpenError& e) {
        EXPECT_NE(std::string(e.what()).find("MESHES\\STONES\\Comix4.K4M"), std::string::npos) << e.what();
    }
    // A name from a broken level file is quoted, not copied.
    try {
        CheckFilesExist({"MESHES\\" + HostileBytes}, Holding({}));
        ADD_FAILURE() << "no error";
    } catch (const rtl::EFOpenError& e) {
        // The text looked for is an opening quote, MESHES with its backslash, and then the control
        // bytes written out as \x and two digits, while printable characters such as [2J stay as
        // they are.
        EXPECT_NE(std::string(e.what()).find("\"MESHES\\\\x1B[2J\\x07\\x01"), std::string::npos) << e.what();
        EXPECT_TRUE(ShowsNoRawBytes(e.what())) << e.what();
    }
}

} // namespace
