/*
 * Maps the program's relative paths to files below dataFolder and reads, writes, lists and deletes
 * them there. ResolvePath walks a path one component at a time, looking each up with FindEntry in
 * the listings that FolderNames caches. Functions here that change a folder's entries clear that
 * cache, so the next lookup sees the change. The data folder and the cache are plain globals
 * without a lock, so calls from several threads have to be kept apart by the callers.
 */
#include "platform/rtl/rtl_files.h"

#include "platform/rtl/rtl_convert.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <map>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/rtl_strings.h"

namespace rtl {

namespace {

std::string dataFolder = ".";

// One cached folder listing. It is used again while the folder's modification
// time stays the same, and only when it was read well after that time: file
// times advance in coarse steps, so a change in the same step as the reading
// would otherwise go unseen.
struct Listing {
    bool trusted = false;
    timespec modified{};
    std::vector<std::string> names;
};
// Keyed by the folder's path on disk. FolderNames and FindEntry hand out pointers into these
// entries; adding another folder leaves them valid, but ForgetListings or a new reading of the
// same folder does not.
std::map<std::string, Listing> listings;

char UpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (UpperAscii(a[i]) != UpperAscii(b[i]))
            return false;
    }
    return true;
}

std::string ErrorText()
{
    return std::strerror(errno);
}

// The components of a program path, "." and empty components dropped.
std::vector<std::string> SplitProgramPath(const std::string& programPath)
{
    // A colon in second place counts as a drive, so "C:GAME" is refused like "C:\GAME" and
    // "\GAME".
    const bool absolute = (!programPath.empty() && (programPath[0] == '\\' || programPath[0] == '/'))
                          || (programPath.size() >= 2 && programPath[1] == ':');
    if (absolute)
        throw EPathError("Path " + QuotedPath(programPath) + " is absolute; data files lie in the data folder");
    std::vector<std::string> components;
    size_t start = 0;
    // The bound includes the end of the path, where substr still gives an empty text. "A\" thus
    // yields "A" and an empty component, which is dropped, and an empty path yields no components
    // at all.
    while (start <= programPath.size()) {
        size_t end = programPath.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = programPath.size();
        const std::string part = programPath.substr(start, end - start);
        // Refused wherever it stands, even in "A\..\B", which would stay inside the data folder.
        if (part == "..")
            throw EPathError("Path " + QuotedPath(programPath) + " leaves the data folder");
        if (!part.empty() && part != ".")
            components.push_back(part);
        start = end + 1;
    }
    return components;
}

int64_t Nanoseconds(const timespec& t)
{
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Null means there is no such folder; a folder that exists but cannot be opened gives an empty
// list instead.
const std::vector<std::string>* FolderNames(const std::string& folder)
{
    // The time is taken before the names are read. A change made during the reading then leaves a
    // different time on disk, and the next call reads the folder again.
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return nullptr;
    Listing& listing = listings[folder];
    if (listing.trusted && Nanoseconds(listing.modified) == Nanoseconds(info.st_mtim))
        return &listing.names;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    constexpr int64_t Settled = 100000000; // 0.1 s
    // A folder changed 30 ms before this reading is listed but read again next time; one changed 2
    // s before may be reused. A modification time ahead of the clock gives a negative difference
    // and also forces a new reading.
    listing.trusted = Nanoseconds(now) - Nanoseconds(info.st_mtim) > Settled;
    listing.modified = info.st_mtim;
    listing.names.clear();
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                listing.names.push_back(name);
        }
        closedir(dir);
    }
    return &listing.names;
}

// The entry of `folder` named `name`: the exact spelling when present, else
// the first in upper-cased order that matches without regard to case.
const std::string* FindEntry(const std::string& folder, const std::string& name)
{
    const std::vector<std::string>* names = FolderNames(folder);
    if (!names)
        return nullptr;
    const std::string* best = nullptr;
    for (const std::string& candidate : *names) {
        if (candidate == name)
            return &candidate;
        // Comparing raw bytes makes the choice independent of the order readdir gives. Looking for
        // "cursor.k4p" among "Cursor.k4p" and "CURSOR.K4P" finds "CURSOR.K4P", as 'U' sorts before
        // 'u'.
        if (SameNameIgnoringCase(candidate, name) && (!best || candidate < *best))
            best = &candidate;
    }
    return best;
}

void ForgetListings()
{
    listings.clear();
}

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Windows wildcards: '*' any run of characters, '?' one character.
bool MatchesMask(const std::string& name, const std::string& mask)
{
    // starM is the place of the latest '*' in the mask and starN the place in the name where the
    // text after that star is being tried. On a mismatch the star takes one more character and
    // matching resumes behind it. For "S12.K4V" and "S*.K4V" the star first takes nothing, then
    // "1", then "12", after which ".K4V" fits. Earlier stars need no second try.
    size_t n = 0, m = 0, starM = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || UpperAscii(mask[m]) == UpperAscii(name[n]))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (starM != std::string::npos) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over at the end of the mask match an empty run.
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

void SortByUpperCase(std::vector<std::string>& names)
{
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string ua = UpperCase(a), ub = UpperCase(b);
        // Names that differ only in case fall back to their raw bytes, so the order is the same on
        // every call.
        return ua != ub ? ua < ub : a < b;
    });
}

std::string ParentOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// The temporary file of a whole-file write lies beside the file: "." and the
// file's name, then "." and the six letters or digits mkstemp puts in place
// of the X's.
constexpr size_t UniqueLetters = 6;

std::string TemporaryTemplate(const std::string& folder, const std::string& name)
{
    return folder + "/." + name + "." + std::string(UniqueLetters, 'X');
}

bool IsLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A name TemporaryTemplate can have given (of a file whose own name does not
// start with ".").
bool IsTemporaryName(const std::string& entry)
{
    // The shortest name possible has nine characters, such as ".A.abc123": a dot, one character, a
    // dot and the six letters. There the second dot is looked for at 9 - 6 - 1 = 2.
    if (entry.size() < 3 + UniqueLetters || entry[0] != '.' || entry[1] == '.')
        return false;
    const size_t dot = entry.size() - UniqueLetters - 1;
    return entry[dot] == '.'
           && std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(dot) + 1, entry.end(), IsLetterOrDigit);
}

// How deep RemoveWriteLeftovers goes below its folder.
constexpr int MaxLeftoverDepth = 16;

int RemoveLeftoversIn(const std::string& folder, int depth)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return 0;
    // The names are gathered first and the folder is closed before anything is deleted or entered.
    // Nothing is removed while readdir is still running, and only one folder is open at a time
    // however deep the walk goes.
    std::vector<std::string> files, folders;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // Links are never followed or removed: the writes make none.
        struct stat info {};
        if (lstat((folder + "/" + name).c_str(), &info) != 0)
            continue;
        if (S_ISREG(info.st_mode) && IsTemporaryName(name))
            files.push_back(name);
        else if (S_ISDIR(info.st_mode) && depth > 0)
            folders.push_back(name);
    }
    closedir(dir);
    int removed = 0;
    for (const std::string& name : files)
        if (unlink((folder + "/" + name).c_str()) == 0)
            ++removed;
    for (const std::string& name : folders)
        removed += RemoveLeftoversIn(folder + "/" + name, depth - 1);
    return removed;
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped; an interrupted
// call is simply repeated. On false, part of the bytes may already be in the file.
bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

void SetDataFolder(const std::string& folder)
{
    dataFolder = folder.empty() ? "." : folder;
    // ResolvePath adds its own '/', so trailing ones are cut: "data//" becomes "data". A lone "/"
    // stays as it is.
    while (dataFolder.size() > 1 && dataFolder.back() == '/')
        dataFolder.pop_back();
    ForgetListings();
}

const std::string& DataFolder()
{
    return dataFolder;
}

std::string ResolvePath(const std::string& programPath)
{
    std::string path = dataFolder;
    bool matching = true;
    for (const std::string& component : SplitProgramPath(programPath)) {
        // After the first component that is not found, the rest is added as written without a
        // lookup, since nothing can exist below it. With a folder "Graphics" in "data" and no
        // "new" inside it, "GRAPHICS\new\A.K4P" becomes "data/Graphics/new/A.K4P".
        const std::string* entry = matching ? FindEntry(path, component) : nullptr;
        matching = entry != nullptr;
        path += '/';
        path += matching ? *entry : component;
    }
    return path;
}

bool FileExists(const std::string& programPath)
{
    return IsRegularFile(ResolvePath(programPath));
}

bool DirectoryExists(const std::string& programPath)
{
    return IsFolder(ResolvePath(programPath));
}

bool ForceDirectories(const std::string& programPath)
{
    std::string partial;
    bool ok = true;
    for (const std::string& component : SplitProgramPath(programPath)) {
        partial += (partial.empty() ? "" : "\\") + component;
        // Each longer prefix is resolved afresh, so an existing folder spelled in another case is
        // used instead of a second one being made beside it.
        const std::string path = ResolvePath(partial);
        if (IsFolder(path))
            continue;
        // If mkdir fails but the folder is there now, something else made it in the meantime, and
        // that counts as success.
        if (mkdir(path.c_str(), 0755) != 0 && !IsFolder(path)) {
            ok = false;
            break;
        }
        ForgetListings();
    }
    return ok;
}

bool DeleteFile(const std::string& programPath)
{
    const std::string path = ResolvePath(programPath);
    if (!IsRegularFile(path) || unlink(path.c_str()) != 0)
        return false;
    ForgetListings();
    return true;
}

std::string ReadWholeFile(const std::string& programPath)
{
    const std::string path = ResolvePath(programPath);
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    // The check looks at the opened descriptor and not at the path, so it describes the very file
    // that is read below.
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        // The text of the error is taken before close, which may change errno.
        const std::string reason = fd < 0 ? ErrorText() : "not a regular file";
        if (fd >= 0)
            close(fd);
        throw EFOpenError("Cannot open file " + QuotedPath(programPath) + ": " + reason);
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const std::string reason = ErrorText();
            close(fd);
            throw EFOpenError("Cannot read file " + QuotedPath(programPath) + ": " + reason);
        }
        // Reading goes on until read gives 0 and does not rely on the size from fstat, so a file
        // that grows or shrinks meanwhile is still read to its end.
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return bytes;
}

void WriteWholeFile(const std::string& programPath, const std::string& bytes)
{
    const std::string path = ResolvePath(programPath);
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The temporary file lies in the target's folder because rename cannot cross file systems.
    // That folder must already exist; it is not created here.
    std::string temporary = TemporaryTemplate(ParentOf(path), name);
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        throw EFCreateError("Cannot create file " + QuotedPath(programPath) + ": " + ErrorText());
    // mkstemp makes the file readable by its owner only, hence the fchmod. fsync has to come
    // before the rename, or a crash could leave the final name on incomplete data. The chain stops
    // at its first failure, so errno still belongs to that step when the reason is taken.
    bool ok = fchmod(fd, 0644) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
    std::string reason = ok ? "" : ErrorText();
    // close runs whatever ok says, and it can report a late write error. An earlier reason is kept
    // over one from close.
    if (close(fd) != 0 && ok) {
        ok = false;
        reason = ErrorText();
    }
    if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        reason = ErrorText();
    }
    // After a successful rename the temporary name is gone, so there is something to remove only
    // on failure.
    if (!ok)
        unlink(temporary.c_str());
    ForgetListings();
    if (!ok)
        throw EFCreateError("Cannot write file " + QuotedPath(programPath) + ": " + reason);
}

int RemoveWriteLeftovers(const std::string& programFolder, bool subFolders)
{
    // Depth 0 looks at the folder itself and enters none below it.
    const int removed = RemoveLeftoversIn(ResolvePath(programFolder), subFolders ? MaxLeftoverDepth : 0);
    if (removed > 0)
        ForgetListings();
    return removed;
}

std::vector<std::string> ListFiles(const std::string& mask)
{
    // "Sounds\S*.K4V" splits into the folder "Sounds" and the pattern "S*.K4V". A mask without a
    // separator leaves the folder part empty, which resolves to the data folder.
    const size_t split = mask.find_last_of("\\/");
    const std::string folderPart = split == std::string::npos ? "" : mask.substr(0, split);
    std::string pattern = split == std::string::npos ? mask : mask.substr(split + 1);
    // Taken literally, "*.*" would pass over names without a dot.
    if (pattern == "*.*")
        pattern = "*";
    const std::string folder = ResolvePath(folderPart);
    std::vector<std::string> names;
    if (const std::vector<std::string>* entries = FolderNames(folder)) {
        for (const std::string& entry : *entries) {
            if (entry[0] != '.' && MatchesMask(entry, pattern) && IsRegularFile(folder + "/" + entry))
                names.push_back(entry);
        }
    }
    SortByUpperCase(names);
    return names;
}

std::vector<std::string> ListFolders(const std::string& programPath)
{
    const std::string folder = ResolvePath(programPath);
    std::vector<std::string> names;
    if (const std::vector<std::string>* entries = FolderNames(folder)) {
        for (const std::string& entry : *entries) {
            // Names starting with "." are kept here, unlike in ListFiles; FolderNames has already
            // dropped "." and "..".
            if (IsFolder(folder + "/" + entry))
                names.push_back(entry);
        }
    }
    SortByUpperCase(names);
    return names;
}

} // namespace rtl
