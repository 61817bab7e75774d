// A level whose collision files hold no part: the load is refused with the
// file named and makes no body, where a body of no shape used to crash.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "framework/u_Encrypt.h"
#include "game/u_GameResources.h"
#include "game/u_GameState.h"
#include "game/u_MainGame.h"
#include "physics/u_pxWorld.h"
#include "platform/rtl/rtl_files.h"
#include "support/keep_values.h"
#include "support/level_fixture.h"
#include "support/temp_data_folder.h"
#include "ui/u_Variables.h"

namespace {

// The shipped collision files a small level of shapes 1 and 2 reads.
constexpr const char* LevelCollisionFiles[] = {"COLS/G.COL", "COLS/SOCKLE/DEFAULT.COL", "COLS/STONES/1.COL",
                                               "COLS/STONES/2.COL"};

class BrokenCollisionLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* file : LevelCollisionFiles) {
            std::ifstream in(std::string(STACKVALE_DATAS_DIR) + "/" + file, std::ios::binary);
            folder_.Put(file, std::string(std::istreambuf_iterator<char>(in), {}));
        }
        Encrypt = &encrypt_;
        MainGame = &game_;
        ResetProgramState();
        ResetLevelSetState();
        ResetLevelState();
        LevelSetNames.Add("T");
        SoundCount = 0; // no sound files
        PlainLook = false;
        game_.CreatePhysicsWorld();
        PutLevel(LevelFileName("T", 1), SmallLevel());
        LevelData.CurLevel = 1;
    }
    void TearDown() override
    {
        game_.FreeGameResources();
        MainGame = nullptr;
        Encrypt = nullptr;
    }

    int Bodies() const { return NewtonWorldGetBodyCount(PhysicsWorld->GetNewtonWorld()); }

    TempDataFolder folder_;
    TEncrypt encrypt_;
    TMainGame game_;
    KeepValues<uint8_t> keepSoundCount_{SoundCount};
};

TEST_F(BrokenCollisionLoad, AFileWithoutPartsStopsTheLoadNamingIt)
{
    ASSERT_TRUE(game_.LoadLevel(false)) << LevelError; // the level as shipped
    ASSERT_EQ(Bodies(), 2);

    struct Case {
        const char* onDisk;
        const char* named; // as the message names it
        std::string bytes;
    } const cases[] = {
        {"COLS/G.COL", "COLS\\G.COL", std::string(4, '\0')},
        {"COLS/STONES/1.COL", "COLS\\STONES\\1.COL", std::string(4, '\0')},
        {"COLS/SOCKLE/DEFAULT.COL", "COLS\\SOCKLE\\DEFAULT.COL", std::string(4, '\xFF')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onDisk);
        const std::string good = folder_.Get(c.onDisk);
        folder_.Put(c.onDisk, c.bytes);
        EXPECT_FALSE(game_.LoadLevel(false));
        EXPECT_NE(LevelError.find(c.named), std::string::npos) << LevelError;
        EXPECT_NE(LevelError.find("without a shape"), std::string::npos) << LevelError;
        // The bodies of the level before stay as they were.
        EXPECT_EQ(Bodies(), 2);
        folder_.Put(c.onDisk, good);
    }
    EXPECT_TRUE(game_.LoadLevel(false)) << LevelError;
}

} // namespace
