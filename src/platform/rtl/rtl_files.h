#pragma once
// Files of the data folder. Every path the program builds is a relative,
// Windows-style path ("GRAPHICS\CURSOR.K4P") under the data folder; one
// resolver maps it to the file on disk (backslash to slash, each component
// matched without regard to case). Absolute paths and paths that climb out of
// the data folder are refused.
#include <stdexcept>
#include <string>
#include <vector>

namespace rtl {

class TStringList;

// Raised when a file cannot be opened or created; the message names the file.
class EFOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EFCreateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// Raised for a path that is absolute or leaves the data folder.
class EPathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The data folder every program path is relative to (the current folder
// unless set). Setting it clears the resolver's cache. Folder listings are
// cached and read again when a folder has changed since.
void SetDataFolder(const std::string& folder);
const std::string& DataFolder();

// The Linux path of a program path: the existing file or folder when one
// matches (case-insensitively, the exact spelling first), else the path with
// the missing components as written (for files about to be created). "." and
// empty components are dropped; "/" is taken like "\". Throws EPathError.
std::string ResolvePath(const std::string& programPath);

// True for an existing regular file (not a folder).
bool FileExists(const std::string& programPath);
bool DirectoryExists(const std::string& programPath);
// Creates the folder and its parents; false when that fails.
bool ForceDirectories(const std::string& programPath);
// Deletes a regular file; false when there is none or it cannot be deleted.
bool DeleteFile(const std::string& programPath);

// The whole file; throws EFOpenError.
std::string ReadWholeFile(const std::string& programPath);
// Writes the file whole: a temporary file in the same folder, then rename, so
// the old file survives any failure. Throws EFCreateError.
void WriteWholeFile(const std::string& programPath, const std::string& bytes);
// Deletes what writes of WriteWholeFile left behind when the program was
// killed before the rename: the regular files of the folder (and with
// subFolders, of the folders below it; links are not followed) named as its
// temporary files are, ".NAME.xxxxxx" with six letters or digits, and no
// other. Answers how many it deleted; one that cannot be deleted stays.
int RemoveWriteLeftovers(const std::string& programFolder, bool subFolders);

// Bare names of the regular files matching a mask such as "Sounds\S*.K4V"
// (wildcards * and ? in the last component, matched without regard to case;
// "*.*" matches every name), names starting with "." skipped, sorted by their
// upper-cased names. A folder that does not exist gives no names.
std::vector<std::string> ListFiles(const std::string& mask);
// Bare names of the sub-folders of a folder, "." and ".." skipped, sorted by
// their upper-cased names.
std::vector<std::string> ListFolders(const std::string& programPath);

} // namespace rtl
