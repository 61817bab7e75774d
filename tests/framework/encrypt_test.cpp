/*
 * Checks the scrambling of byte streams and text files: how a key is computed from a path, which
 * bytes the generator adds for that key, and that mode 1 undoes mode 0. StreamOf, BytesOf and
 * ListOf build the inputs and copy results out for comparison. The later tests go through files in
 * a TempDataFolder, where saving and loading derive the key from the path they are given. The
 * generator's state, rtl::RandSeed, is global, so the tests that draw from it directly set it
 * first.
 */
#include <gtest/gtest.h>

#include "framework/u_Encrypt.h"
#include "platform/rtl/rtl_files.h"
#include "platform/rtl/rtl_random.h"
#include "support/temp_data_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

rtl::TMemoryStream StreamOf(const Bytes& bytes)
{
    rtl::TMemoryStream stream;
    stream.Write(bytes.data(), bytes.size());
    return stream;
}

Bytes BytesOf(const rtl::TMemoryStream& stream)
{
    return Bytes(stream.Memory(), stream.Memory() + stream.Size());
}

rtl::TStringList ListOf(std::initializer_list<const char*> lines)
{
    rtl::TStringList list;
    for (const char* line : lines)
        list.Add(line);
    return list;
}

TEST(Encrypt, KeyFromTheProgramsPathSpelling)
{
    const TEncrypt encrypt;
    const int32_t base = 0x12345678;
    struct Case {
        const char* name;
        int32_t base;
        int32_t key;
    };
    // Each character, with a to z folded to capitals, counts its code times its 1-based position,
    // and the sum is taken off the base: "abc" gives 65*1 + 66*2 + 67*3 = 398. Separators are not
    // unified: a slash (47) in place of the backslash (92) at position 9 makes the key 45*9 = 405
    // larger. A base of 0 gives key 0 with a name as well as without one.
    const Case cases[] = {
        {"abc", 1000, 1000 - 398},
        {"ABC", 1000, 1000 - 398},
        {"", 1000, 1000},
        {"A", 65, 0}, // the weighted sum equals the base: stored in the clear
        {"GRAPHICS\\CURSOR.K4P", base, 305405916},
        {"graphics\\cursor.k4p", base, 305405916},
        {"GRAPHICS/CURSOR.K4P", base, 305406321},
        {".\\GRAPHICS\\CURSOR.K4P", base, 305402854},
        {"\xE4x", 1000, 596}, // bytes above 127 are not folded
        {"\xC4x", 1000, 628},
        {"FIRSTINT.CFG", base, 305414320},
        {"GRAPHICS\\CURSOR.K4P", 0, 0},
        {"", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(encrypt.KeyFromName(c.name, c.base, false), c.key) << c.name << " / " << c.base;

    // The last argument picks the sign: true adds the weighted sum to the base instead of
    // subtracting it.
    EXPECT_EQ(encrypt.KeyFromName("abc", 1000, true), 1000 + 398);
    // Long names wrap around in 32 bits: 5000 x 'A' weighs 65 * 5000 * 5001 / 2.
    const auto sum = static_cast<uint32_t>(65ull * 5000 * 5001 / 2);
    EXPECT_EQ(encrypt.KeyFromName(std::string(5000, 'A'), 7, false), static_cast<int32_t>(7u - sum));
}

TEST(Encrypt, ByteStreamOfTheSharedGeneratorRule)
{
    const TEncrypt encrypt;
    const std::pair<int32_t, Bytes> cases[] = {
        {1, {8, 220, 51, 69, 171, 81, 41, 95}},
        {0, {0, 8, 220, 51}},
        {-1, {247, 51, 132, 33}},
    };
    for (const auto& [key, expected] : cases) {
        // Mode 0 adds the generator's bytes to the data modulo 256, so zeros come out as the bare
        // key stream. Key 0 scrambles too at this level: its stream is that of key 1 one byte
        // later, since the generator steps from seed 0 to seed 1.
        Bytes zeros(expected.size(), 0);
        encrypt.ScrambleBytes(zeros.data(), zeros.size(), 0, key);
        EXPECT_EQ(zeros, expected) << "key " << key;
    }
    rtl::TMemoryStream hello = StreamOf({'H', 'e', 'l', 'l', 'o', '\r', '\n'});
    encrypt.DecodeStream(hello, 0, encrypt.KeyFromName("FIRSTINT.CFG", 0x12345678, false));
    // The key stream starts with 0xD1 here: 'H' is 0x48, and 0x48 + 0xD1 = 0x119, of which 0x19 is
    // kept. The line break is scrambled like the text.
    EXPECT_EQ(BytesOf(hello), (Bytes{0x19, 0xa3, 0xe3, 0x26, 0xff, 0x0e, 0x80}));
}

TEST(Encrypt, StreamRoundTripsAndModes)
{
    const TEncrypt encrypt;
    Bytes big(65536);
    // A fixed seed makes the 64 KB the same on each run.
    rtl::RandSeed = 12345;
    for (uint8_t& b : big)
        b = static_cast<uint8_t>(rtl::Random(256));
    for (const int32_t key : {0, 1, -1, 0x12345678}) {
        for (const Bytes& plain : {Bytes{}, Bytes{42}, big}) {
            rtl::TMemoryStream stream = StreamOf(plain);
            encrypt.DecodeStream(stream, 0, key);
            EXPECT_EQ(stream.Position(), 0);
            EXPECT_EQ(stream.Size(), static_cast<int64_t>(plain.size()));
            // Key 0 leaves a stream in the clear, and a single byte would stay the same whenever
            // the generator's first byte happened to be 0, so neither case can be expected to
            // differ.
            if (key != 0 && plain.size() > 1) {
                EXPECT_NE(BytesOf(stream), plain) << "key " << key;
            }
            encrypt.DecodeStream(stream, 1, key);
            EXPECT_EQ(BytesOf(stream), plain) << "key " << key << ", " << plain.size() << " bytes";

            // Modes other than 0 and 1 must leave the data alone.
            for (const uint8_t mode : {2, 255}) {
                rtl::TMemoryStream untouched = StreamOf(plain);
                encrypt.Scramble(untouched, mode, key);
                EXPECT_EQ(BytesOf(untouched), plain) << "mode " << int(mode);
            }
        }
    }
}

TEST(Encrypt, SharedGeneratorContinuesItsSequence)
{
    const TEncrypt encrypt;
    rtl::RandSeed = 777;
    std::vector<int32_t> alone;
    for (int i = 0; i < 6; ++i)
        alone.push_back(rtl::Random(1000));

    rtl::RandSeed = 777;
    std::vector<int32_t> interrupted;
    for (int i = 0; i < 6; ++i) {
        interrupted.push_back(rtl::Random(1000));
        // Over the six rounds, modes 0, 1 and 2 each meet a filled and an empty stream. Scrambling
        // steps the same generator, so it must put RandSeed back on each of these paths, or the
        // next number drawn would differ from the undisturbed run.
        rtl::TMemoryStream stream = StreamOf(i % 2 ? Bytes{} : Bytes(100, 7));
        encrypt.DecodeStream(stream, static_cast<uint8_t>(i % 3), 0x12345678);
    }
    EXPECT_EQ(interrupted, alone);
}

TEST(Encrypt, TextFilesRoundTripUnderTheirPath)
{
    TempDataFolder data;
    data.MakeFolder("LEVELS/BASICS");
    const TEncrypt encrypt;
    const int32_t base = 0x12345678;
    const rtl::TStringList lines = ListOf({"Tower", "", "12.5", "\xC4nderung"});
    const std::string plain = "Tower\r\n\r\n12.5\r\n\xC4nderung\r\n";

    encrypt.SaveStrings("LEVELS\\BASICS\\1.LVL", 0, lines, base, true);
    const std::string stored = data.Get("LEVELS/BASICS/1.LVL");
    // Scrambling works byte for byte, so the stored file keeps the length of the text, CR LF after
    // each line included.
    EXPECT_EQ(stored.size(), plain.size());
    EXPECT_NE(stored, plain);

    rtl::TStringList back = ListOf({"stale"});
    // Lower case finds the same file and, because letters are folded, the same key. The old
    // contents of the list must go.
    encrypt.LoadStrings("levels\\basics\\1.lvl", 1, back, base, true);
    EXPECT_EQ(back.Items(), lines.Items());
    EXPECT_EQ(back.FileName, "levels\\basics\\1.lvl");

    // The same file under another spelling of its path gets another key.
    encrypt.LoadStrings("LEVELS/BASICS/1.LVL", 1, back, base, true);
    // A wrong key raises no error, it just yields other lines. Slashes at positions 7 and 14 shift
    // this key by 45*(7 + 14) = 945.
    EXPECT_NE(back.Items(), lines.Items());

    // Without UseName the key is taken as given.
    encrypt.SaveStrings("RAW.TXT", 0, lines, 99, false);
    encrypt.LoadStrings("RAW.TXT", 1, back, 99, false);
    EXPECT_EQ(back.Items(), lines.Items());
}

TEST(Encrypt, TextFilesInTheClear)
{
    TempDataFolder data;
    const TEncrypt encrypt;
    const rtl::TStringList lines = ListOf({"a", "b"});
    // Base 0 stays key 0 even with UseName set, which is how a file is kept readable.
    encrypt.SaveStrings("FIRSTINT.CFG", 0, lines, 0, true);
    EXPECT_EQ(data.Get("FIRSTINT.CFG"), "a\r\nb\r\n");
    encrypt.SaveStrings("A", 0, lines, 65, true); // key 0 by chance
    EXPECT_EQ(data.Get("A"), "a\r\nb\r\n");

    encrypt.SaveStrings("EMPTY.TXT", 0, rtl::TStringList{}, 0x12345678, true);
    EXPECT_EQ(data.Get("EMPTY.TXT"), "");
    rtl::TStringList back = ListOf({"stale"});
    encrypt.LoadStrings("EMPTY.TXT", 1, back, 0x12345678, true);
    EXPECT_EQ(back.Count(), 0);
}

TEST(Encrypt, FileErrorsNameTheFile)
{
    TempDataFolder data;
    const TEncrypt encrypt;
    rtl::TStringList list;
    try {
        encrypt.LoadStrings("LEVELS\\NONE.LVL", 1, list, 1, true);
        ADD_FAILURE() << "no error";
    } catch (const rtl::EFOpenError& error) {
        EXPECT_NE(std::string(error.what()).find("LEVELS\\NONE.LVL"), std::string::npos);
    }
    try {
        // Saving does not create a missing folder; the error must quote the path as the caller
        // spelled it.
        encrypt.SaveStrings("NOFOLDER\\X.REC", 0, ListOf({"x"}), 1, true);
        ADD_FAILURE() << "no error";
    } catch (const rtl::EFCreateError& error) {
        EXPECT_NE(std::string(error.what()).find("NOFOLDER\\X.REC"), std::string::npos);
    }
}

TEST(Encrypt, ListFilesReplacesTheList)
{
    TempDataFolder data;
    for (const char* name : {"S0.K4V", "s1.k4v", ".S2.K4V", "X.K4V"})
        data.Put(std::string("SOUNDS/") + name, "x");
    data.MakeFolder("SOUNDS/S3.K4V");
    const TEncrypt encrypt;
    rtl::TStringList list = ListOf({"stale"});
    // The pattern matches whatever the case and gives bare names in their stored spelling.
    // ".S2.K4V" does not begin with S, and S3.K4V is a folder, so both stay out.
    encrypt.ListFiles("Sounds\\S*.K4V", list);
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"S0.K4V", "s1.k4v"}));
    encrypt.ListFiles("Sounds\\*.WAV", list);
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
