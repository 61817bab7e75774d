#pragma once
// Makes a folder read-only for the lifetime of the object, for tests of writes
// that must fail. A process with the power to write anywhere (root) gives that
// power up for the same time, so the folder is read-only for it too, and for
// the program runs it starts meanwhile (support/program_run.h).
#include <string>

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::string& path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    std::string path_;
    unsigned mode_ = 0;
    unsigned savedEffective_ = 0;
};

// Makes a file unreadable (no permission bits) for the lifetime of the
// object, for tests of files that exist but cannot be read; root gives up its
// power to read it for the same time.
class UnreadableFile {
public:
    explicit UnreadableFile(const std::string& path);
    ~UnreadableFile();
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;

private:
    std::string path_;
    unsigned mode_ = 0;
    unsigned savedEffective_ = 0;
};
