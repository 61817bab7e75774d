/*
 * Reads files of the built data folder back through TEncrypt and compares them with what the build
 * must have put there. The fixture makes that folder current for each test, so bare file names
 * resolve in it.
 */
#include <gtest/gtest.h>

#include "framework/u_Encrypt.h"
#include "platform/rtl/rtl_convert.h"
#include "platform/rtl/rtl_files.h"
#include "ui/u_Variables.h"

namespace {

class DataBuild : public testing::Test {
protected:
    void SetUp() override { rtl::SetDataFolder(STACKVALE_DATAS_DIR); }
    void TearDown() override { rtl::SetDataFolder("."); }
    TEncrypt encrypt;
};

TEST_F(DataBuild, FilesAreScrambledUnderTheirProgramPath)
{
    rtl::TStringList design;
    encrypt.LoadStrings("DEFRESO.TXT", 1, design, static_cast<int32_t>(DataFileKey), true);
    EXPECT_EQ(design.Items(), (std::vector<std::string>{"800", "600"}));
    EXPECT_NE(rtl::ReadWholeFile("DEFRESO.TXT"), "800\r\n600\r\n");
}

TEST_F(DataBuild, FileListNamesItsCountAndFilesThatExist)
{
    rtl::TStringList list;
    encrypt.LoadStrings("FILELIST.TXT", 1, list, static_cast<int32_t>(DataFileKey), true);
    ASSERT_GE(list.Count(), 1);
    // The first line counts the names after it: a list of 4 lines starts with 3.
    EXPECT_EQ(rtl::IntAt(list, 0, "count"), list.Count() - 1);
    for (int i = 1; i < list.Count(); ++i)
        EXPECT_TRUE(rtl::FileExists(list[i])) << list[i];
}

} // namespace
