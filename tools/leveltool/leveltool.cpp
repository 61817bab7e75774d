// leveltool: builds the level files of the data set from their readable
// sources, and checks and prints level files as the game reads them.
//
//   leveltool build --langs FILE [--shapes FILE] [--data DIR] SOURCE...
//       SOURCE is <set>/<n>.level; writes LEVELS\<set>\<n>.LVL into the data
//       folder, scrambled for that path, when every level passes the checks.
//       --shapes names the stone description the levels' shapes must be in.
//   leveltool check [--shapes FILE] [--data DIR] FILE...
//       prints each level's errors and warnings (in UTF-8); fails on errors only.
//   leveltool dump [--data DIR] FILE
//       FILE is the level's path in the data folder (LEVELS\BASICS\1.LVL or
//       LEVELS/BASICS/1.LVL); the data folder is the current one unless
//       --data names it.
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/u_Encrypt.h"
#include "game/u_LevelFile.h"
#include "level_check.h"
#include "level_source.h"
#include "platform/rtl/rtl_files.h"
#include "platform/rtl/rtl_strings.h"
#include "platform/rtl/text1252.h"
#include "stone_shapes.h"
#include "tool_files.h"

namespace {

const int32_t KeyBase = STACKVALE_KEY_BASE;

struct TOptions {
    std::string command;
    std::string data = ".";
    std::string langs;
    std::string shapes;
    std::vector<std::string> files;
};

int Usage()
{
    std::fprintf(stderr, "usage: leveltool build --langs FILE [--shapes FILE] [--data DIR] SOURCE...\n"
                         "       leveltool check [--shapes FILE] [--data DIR] FILE...\n"
                         "       leveltool dump [--data DIR] FILE\n");
    return 2;
}

bool ParseOptions(int argc, char** argv, TOptions& o)
{
    if (argc < 2)
        return false;
    o.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--data" && i + 1 < argc)
            o.data = argv[++i];
        else if (a == "--langs" && i + 1 < argc)
            o.langs = argv[++i];
        else if (a == "--shapes" && i + 1 < argc)
            o.shapes = argv[++i];
        else
            o.files.push_back(a);
    }
    return !o.files.empty();
}

// The level's set and number from a path ".../<set>/<n>.<ext>" with either
// kind of slash; false when the name is no level number.
bool SplitLevelPath(const std::string& path, std::string& set, int& number)
{
    std::string p = path;
    for (char& c : p)
        if (c == '\\')
            c = '/';
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return false;
    const size_t folder = p.rfind('/', slash - 1);
    set =
        p.substr(folder == std::string::npos ? 0 : folder + 1, slash - (folder == std::string::npos ? 0 : folder + 1));
    const std::string stem = p.substr(slash + 1, p.find('.', slash) - slash - 1);
    try {
        size_t used = 0;
        number = std::stoi(stem, &used);
        return used == stem.size() && !set.empty();
    } catch (const std::exception&) {
        return false;
    }
}

std::vector<std::string> Lines(const std::string& text)
{
    rtl::TStringList list;
    list.SetText(text);
    return list.Items();
}

// The language names of LANGS.TXT in the data folder; one unnamed language
// when the set has none.
std::vector<std::string> DataLanguages(const TEncrypt& encrypt)
{
    if (!rtl::FileExists("LANGS.TXT"))
        return {"1"};
    rtl::TStringList list;
    encrypt.LoadStrings("LANGS.TXT", 1, list, KeyBase, true);
    return list.Items();
}

// The shape numbers of the stone description, when one is named.
std::vector<int> DescribedShapes(const TOptions& o)
{
    std::vector<int> numbers;
    if (!o.shapes.empty())
        for (const stoneshapes::StoneShape& shape : stoneshapes::LoadShapes(o.shapes))
            numbers.push_back(shape.number);
    return numbers;
}

// The problems of one level: what the game relies on, and its shapes.
std::vector<std::string> Problems(const TOptions& o, const TLevelFile& level, int number, size_t languages,
                                  const std::vector<int>& shapes)
{
    std::vector<std::string> problems = CheckLevel(level, number, languages);
    if (!o.shapes.empty())
        for (const std::string& p : CheckShapes(level, shapes))
            problems.push_back(p);
    return problems;
}

// The texts of level files are Windows-1252; the terminal gets UTF-8.
void Report(const std::string& file, const std::vector<std::string>& problems, const char* kind = "")
{
    for (const std::string& p : problems)
        std::printf("%s: %s%s\n", file.c_str(), kind, text1252::ToUtf8(p).c_str());
}

int Build(const TOptions& o, const TEncrypt& encrypt)
{
    const std::vector<std::string> languages = Lines(toolfiles::ReadWholeFile(o.langs));
    const std::vector<int> shapes = DescribedShapes(o);
    std::map<std::string, std::vector<int>> numbers;
    std::vector<std::pair<std::string, rtl::TStringList>> out;
    bool failed = false;
    for (const std::string& source : o.files) {
        std::string set;
        int number = 0;
        try {
            if (!SplitLevelPath(source, set, number))
                throw std::runtime_error("a level source is named <set>/<number>.level");
            rtl::TStringList lines;
            for (const std::string& line :
                 WriteLevelFile(ReadLevelSource(toolfiles::ReadWholeFile(source), source, languages)))
                lines.Add(line);
            const std::string name = LevelFileName(set, number);
            lines.FileName = name;
            const TLevelFile level = ReadLevelFile(lines, false);
            const std::vector<std::string> problems = Problems(o, level, number, languages.size(), shapes);
            const std::vector<std::string> warnings = LevelWarnings(level, languages.size());
            Report(source, problems);
            Report(source, warnings, "warning: ");
            // The data set draws every letter it shows: its warnings fail the build too.
            failed = failed || !problems.empty() || !warnings.empty();
            numbers[set].push_back(number);
            out.emplace_back(name, std::move(lines));
        } catch (const std::exception& e) {
            std::printf("%s: %s\n", source.c_str(), e.what()); // the source's own UTF-8
            failed = true;
        }
    }
    for (const auto& [set, list] : numbers) {
        const std::vector<std::string> problems = CheckNumbering(list);
        Report("LEVELS\\" + set, problems);
        failed = failed || !problems.empty();
    }
    if (failed)
        return 1;
    try {
        std::filesystem::create_directories(o.data);
        rtl::SetDataFolder(o.data);
        for (const auto& [name, lines] : out) {
            rtl::ForceDirectories(name.substr(0, name.rfind('\\')));
            encrypt.SaveStrings(name, 0, lines, KeyBase, true);
        }
    } catch (const std::exception& e) {
        Report(o.data, {e.what()});
        return 1;
    }
    return 0;
}

// The level file as the game reads it; the path is taken with backslashes,
// the spelling that gives the file its key.
TLevelFile ReadLevel(const std::string& file, const TEncrypt& encrypt)
{
    std::string name = file;
    for (char& c : name)
        if (c == '/')
            c = '\\';
    rtl::TStringList lines;
    encrypt.LoadStrings(name, 1, lines, KeyBase, true);
    lines.FileName = name;
    return ReadLevelFile(lines, false);
}

int Check(const TOptions& o, const TEncrypt& encrypt)
{
    rtl::SetDataFolder(o.data);
    const std::vector<std::string> languages = DataLanguages(encrypt);
    const std::vector<int> shapes = DescribedShapes(o);
    std::map<std::string, std::vector<int>> numbers;
    bool failed = false;
    for (const std::string& file : o.files) {
        std::string set;
        int number = 0;
        std::vector<std::string> problems;
        std::vector<std::string> warnings;
        try {
            if (!SplitLevelPath(file, set, number))
                throw std::runtime_error("a level file is named LEVELS\\<set>\\<number>.LVL");
            const TLevelFile level = ReadLevel(file, encrypt);
            problems = Problems(o, level, number, languages.size(), shapes);
            warnings = LevelWarnings(level, languages.size());
            numbers[set].push_back(number);
        } catch (const std::exception& e) {
            problems.push_back(e.what());
        }
        // Errors (the game refuses the level or cannot play it as meant) fail
        // the check; warnings (legal, something lost on screen) do not.
        Report(file, problems);
        Report(file, warnings, "warning: ");
        if (problems.empty())
            std::printf("%s: ok\n", file.c_str());
        failed = failed || !problems.empty();
    }
    for (const auto& [set, list] : numbers) {
        const std::vector<std::string> problems = CheckNumbering(list);
        Report("LEVELS\\" + set, problems);
        failed = failed || !problems.empty();
    }
    return failed ? 1 : 0;
}

int Dump(const TOptions& o, const TEncrypt& encrypt)
{
    rtl::SetDataFolder(o.data);
    try {
        const TLevelFile level = ReadLevel(o.files[0], encrypt);
        std::fputs(WriteLevelSource(level, DataLanguages(encrypt)).c_str(), stdout);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    TOptions o;
    if (!ParseOptions(argc, argv, o))
        return Usage();
    const TEncrypt encrypt;
    try {
        if (o.command == "build" && !o.langs.empty())
            return Build(o, encrypt);
        if (o.command == "check")
            return Check(o, encrypt);
        if (o.command == "dump" && o.files.size() == 1)
            return Dump(o, encrypt);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return Usage();
}
