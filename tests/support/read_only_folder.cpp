#include "support/read_only_folder.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// Bypassing the permission bits of files and folders.
constexpr unsigned OverrideCapabilities = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

bool GetCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool SetCapabilities(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

// Sets the effective override capabilities to `effective`; the old value.
unsigned SwapOverride(unsigned effective)
{
    __user_cap_data_struct data[2]{};
    if (!GetCapabilities(data))
        throw std::runtime_error("cannot read the process's capabilities");
    const unsigned old = data[0].effective & OverrideCapabilities;
    data[0].effective = (data[0].effective & ~OverrideCapabilities) | (effective & data[0].permitted);
    if (!SetCapabilities(data))
        throw std::runtime_error("cannot change the process's capabilities");
    return old;
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder(const std::string& path) : path_(path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        throw std::runtime_error("no folder " + path);
    mode_ = info.st_mode & 07777;
    chmod(path.c_str(), 0555);
    savedEffective_ = SwapOverride(0);
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    try {
        SwapOverride(savedEffective_);
    } catch (const std::exception&) {
        // The capabilities stay lowered; the folder is given back all the same.
    }
    chmod(path_.c_str(), mode_);
}

UnreadableFile::UnreadableFile(const std::string& path) : path_(path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        throw std::runtime_error("no file " + path);
    mode_ = info.st_mode & 07777;
    chmod(path.c_str(), 0);
    savedEffective_ = SwapOverride(0);
}

UnreadableFile::~UnreadableFile()
{
    try {
        SwapOverride(savedEffective_);
    } catch (const std::exception&) {
        // The capabilities stay lowered; the file is given back all the same.
    }
    chmod(path_.c_str(), mode_);
}
