#pragma once
// Streams of the class library: a growable memory stream and a file stream,
// both behind one small interface with a position.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace rtl {

class TStream {
public:
    virtual ~TStream() = default;
    // Reads up to count bytes at the position; returns the number read.
    virtual size_t Read(void* buffer, size_t count) = 0;
    // Writes count bytes at the position (growing the stream); returns count.
    virtual size_t Write(const void* buffer, size_t count) = 0;
    virtual int64_t Size() const = 0;
    virtual int64_t Position() const = 0;
    virtual void SetPosition(int64_t position) = 0;
};

class TMemoryStream final : public TStream {
public:
    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* buffer, size_t count) override;
    int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }
    int64_t Position() const override { return position_; }
    void SetPosition(int64_t position) override { position_ = position; }
    void SetSize(size_t size) { bytes_.resize(size); }

    // The memory block itself, from the first byte to the last.
    uint8_t* Memory() { return bytes_.data(); }
    const uint8_t* Memory() const { return bytes_.data(); }

    // Replaces the content by the whole file (a data-folder path, resolved);
    // throws EFOpenError naming the file when it cannot be read.
    void LoadFromFile(const std::string& fileName);
    // Writes the content whole (temporary file, then rename); throws
    // EFCreateError naming the file when it cannot be written.
    void SaveToFile(const std::string& fileName) const;
    // Replaces the content by the rest of another stream (from its position).
    void LoadFromStream(TStream& source);
    void Clear();

private:
    std::vector<uint8_t> bytes_;
    int64_t position_ = 0;
};

// A data-folder file opened for reading (the only way the program opens one
// as a stream); writing is not possible and Write returns 0.
class TFileStream final : public TStream {
public:
    // Throws EFOpenError naming the file when it cannot be opened.
    explicit TFileStream(const std::string& fileName);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* buffer, size_t count) override;
    int64_t Size() const override { return size_; }
    int64_t Position() const override { return position_; }
    void SetPosition(int64_t position) override { position_ = position; }

private:
    int fd_ = -1;
    int64_t size_ = 0;
    int64_t position_ = 0;
};

} // namespace rtl
