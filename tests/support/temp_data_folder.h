#pragma once
// A fresh, empty data folder for one test: created under the system's
// temporary folder, made the data folder, and removed afterwards (the previous
// data folder is restored).
#include <cstdint>
#include <string>

class TempDataFolder {
public:
    TempDataFolder();
    ~TempDataFolder();
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    // The folder on disk.
    const std::string& Path() const { return path_; }
    // Writes a file at a Linux path relative to the folder, creating its
    // parent folders ("LEVELS/BASICS/1.LVL").
    void Put(const std::string& relativePath, const std::string& bytes) const;
    // Writes a file as the data build does: at its program path
    // ("GRAPHICS\\DOT.K4P"), scrambled with the key of that path and keyBase.
    void PutScrambled(const std::string& programPath, const std::string& bytes, int32_t keyBase) const;
    // Creates a folder (and its parents) at a Linux path relative to the folder.
    void MakeFolder(const std::string& relativePath) const;
    // The bytes of a file at a Linux path relative to the folder.
    std::string Get(const std::string& relativePath) const;

private:
    std::string path_;
    std::string previous_;
};
