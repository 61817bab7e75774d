#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "frontend/u_Variables.h"

namespace {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    close(fd);
    return text;
}

// Runs build/bin/scramble with the arguments, feeding `input` on stdin.
Result Scramble(const std::vector<std::string>& args, const std::string& input = "")
{
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0)
        return {};
    const std::string program = STACKVALE_BIN_DIR "/scramble";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            close(fd);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (!input.empty() && write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size()))
        ADD_FAILURE() << "short write to scramble";
    close(in[1]);
    Result result;
    result.out = ReadAll(out[0]);
    result.err = ReadAll(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(ScrambleTool, PrintsTheBuildsKeyBaseAndKeys)
{
    const Result base = Scramble({"base"});
    EXPECT_EQ(base.status, 0);
    EXPECT_EQ(base.out, std::to_string(static_cast<int32_t>(DataFileKey)) + "\n");

    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"key", "1000", "abc"}, "602\n"},
        {{"key", "0x12345678", "GRAPHICS\\CURSOR.K4P"}, "305405916\n"},
        {{"key", "0X12345678", "graphics\\cursor.k4p"}, "305405916\n"},
        {{"key", "305419896", "GRAPHICS/CURSOR.K4P"}, "305406321\n"},
        {{"key", "-5", ""}, "-5\n"},
        {{"key", "0xFFFFFFFF", ""}, "-1\n"},
        {{"key", "4294967295", ""}, "-1\n"},
        {{"key", "0", "abc"}, "0\n"},
    };
    for (const auto& [args, out] : cases) {
        const Result r = Scramble(args);
        EXPECT_EQ(r.status, 0) << args[1] << " " << args[2];
        EXPECT_EQ(r.out, out) << args[1] << " " << args[2];
    }
}

TEST(ScrambleTool, EncodesAndDecodesStandardInput)
{
    const std::string plain = "Hello\r\n";
    const std::string scrambled = "\x19\xa3\xe3\x26\xff\x0e\x80";
    const Result encoded = Scramble({"encode", "0x12345678", "FIRSTINT.CFG"}, plain);
    EXPECT_EQ(encoded.status, 0);
    EXPECT_EQ(encoded.out, scrambled);
    const Result decoded = Scramble({"decode", "0x12345678", "firstint.cfg"}, scrambled);
    EXPECT_EQ(decoded.status, 0);
    EXPECT_EQ(decoded.out, plain);

    EXPECT_EQ(Scramble({"encode", "0", "FIRSTINT.CFG"}, plain).out, plain);
    EXPECT_EQ(Scramble({"encode", "65", "A"}, plain).out, plain);
    const Result empty = Scramble({"decode", "7", "X"});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, "");
}

TEST(ScrambleTool, WrongUsePrintsUsageAndExitsTwo)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"base", "1"},
        {"key", "1"},
        {"encode", "1"},
        {"decode", "1", "X", "Y"},
        {"frob", "1", "X"},
        {"key", "abc", "X"},
        {"key", "12x", "X"},
        {"key", "0x", "X"},
        {"key", " 5", "X"},
        {"key", "0x-5", "X"},
        {"key", "4294967296", "X"},
        {"key", "-2147483649", "X"},
        {"key", "0x100000000", "X"},
    };
    for (const auto& args : cases) {
        const Result r = Scramble(args);
        EXPECT_EQ(r.status, 2) << testing::PrintToString(args);
        EXPECT_EQ(r.out, "") << testing::PrintToString(args);
        EXPECT_EQ(r.err.rfind("usage: scramble", 0), 0u) << testing::PrintToString(args);
    }
}

} // namespace
