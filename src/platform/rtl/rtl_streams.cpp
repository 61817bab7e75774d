/*
 * Gives a byte vector and a read-only file the same stream behaviour. Each stream keeps its own
 * position, which SetPosition stores unchecked; Read and Write deal with positions outside the
 * content when they are called. Paths and whole-file transfers go through the data-folder
 * functions, so their errors pass on to the caller.
 */
#include "platform/rtl/rtl_streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/rtl_files.h"
#include "platform/rtl/rtl_strings.h"

namespace rtl {

size_t TMemoryStream::Read(void* buffer, size_t count)
{
    const int64_t size = Size();
    if (position_ < 0 || position_ >= size)
        return 0;
    const size_t n = std::min(count, static_cast<size_t>(size - position_));
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += static_cast<int64_t>(n);
    return n;
}

size_t TMemoryStream::Write(const void* buffer, size_t count)
{
    if (count == 0)
        return 0;
    // A negative position counts as 0. One past the end leaves a gap that resize fills with zeros:
    // with 4 bytes, position 10 and count 2 the stream grows to 12, and bytes 4 to 9 are 0.
    position_ = std::max<int64_t>(position_, 0);
    const size_t end = static_cast<size_t>(position_) + count;
    if (end > bytes_.size())
        bytes_.resize(end);
    std::memcpy(bytes_.data() + position_, buffer, count);
    position_ = static_cast<int64_t>(end);
    return count;
}

void TMemoryStream::LoadFromFile(const std::string& fileName)
{
    const std::string bytes = ReadWholeFile(fileName);
    bytes_.assign(bytes.begin(), bytes.end());
    position_ = 0;
}

void TMemoryStream::SaveToFile(const std::string& fileName) const
{
    WriteWholeFile(fileName, std::string(bytes_.begin(), bytes_.end()));
}

void TMemoryStream::LoadFromStream(TStream& source)
{
    const int64_t rest = source.Size() - source.Position();
    bytes_.resize(rest > 0 ? static_cast<size_t>(rest) : 0);
    // Cuts the block to what the source really gave, which may be less than its size promised.
    bytes_.resize(source.Read(bytes_.data(), bytes_.size()));
    position_ = 0;
}

void TMemoryStream::Clear()
{
    bytes_.clear();
    position_ = 0;
}

TFileStream::TFileStream(const std::string& fileName)
{
    const std::string path = ResolvePath(fileName);
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd_ < 0 || fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        // The destructor does not run when a constructor throws, so the descriptor is closed here,
        // after errno has been read.
        const std::string reason = fd_ < 0 ? std::strerror(errno) : "not a regular file";
        if (fd_ >= 0)
            close(fd_);
        throw EFOpenError("Cannot open file " + QuotedPath(fileName) + ": " + reason);
    }
    size_ = info.st_size;
}

TFileStream::~TFileStream()
{
    close(fd_);
}

size_t TFileStream::Read(void* buffer, size_t count)
{
    size_t done = 0;
    // A negative position reads nothing. pread takes the offset as an argument, so position_ alone
    // decides where reading goes on; the end of the file or an error gives a short count.
    while (done < count && position_ >= 0) {
        const ssize_t n = pread(fd_, static_cast<char*>(buffer) + done, count - done, position_);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
        position_ += n;
    }
    return done;
}

size_t TFileStream::Write(const void*, size_t)
{
    return 0;
}

} // namespace rtl
