/*
 * Gives a test an empty data folder on disk, makes it the program's data folder and undoes both at
 * the end. Put and PutScrambled fill it and Get reads raw bytes back, without unscrambling. As
 * each object restores the folder it found, nested ones must end in reverse order.
 */
#include "support/temp_data_folder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "framework/u_Encrypt.h"
#include "platform/rtl/rtl_files.h"

TempDataFolder::TempDataFolder() : previous_(rtl::DataFolder())
{
    std::string pattern = (std::filesystem::temp_directory_path() / "stackvale-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's in place, so the string must be writable.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
    rtl::SetDataFolder(path_);
}

TempDataFolder::~TempDataFolder()
{
    rtl::SetDataFolder(previous_);
    // Errors go into this variable, as an exception must not leave a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempDataFolder::Put(const std::string& relativePath, const std::string& bytes) const
{
    const std::filesystem::path file = std::filesystem::path(path_) / relativePath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

void TempDataFolder::PutScrambled(const std::string& programPath, const std::string& bytes, int32_t keyBase) const
{
    const TEncrypt scrambler;
    std::string data = bytes;
    // The key comes from the name with its backslashes, so it is made before they are turned into
    // slashes for the disk.
    scrambler.ScrambleBytes(reinterpret_cast<uint8_t*>(data.data()), data.size(), 0,
                            scrambler.KeyFromName(programPath, keyBase, false));
    std::string relativePath = programPath;
    std::replace(relativePath.begin(), relativePath.end(), '\\', '/');
    Put(relativePath, data);
}

void TempDataFolder::MakeFolder(const std::string& relativePath) const
{
    std::filesystem::create_directories(std::filesystem::path(path_) / relativePath);
}

std::string TempDataFolder::Get(const std::string& relativePath) const
{
    // A file that cannot be opened gives an empty string, just like an empty file.
    std::ifstream in(std::filesystem::path(path_) / relativePath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
