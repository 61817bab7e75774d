/*
 * Answers start-up questions about the machine and the user from SDL, the environment and the
 * kernel. The functions do not depend on each other, apart from the instance lock, which asks a
 * helper for the path of its file. A system call that fails leads to a fallback value the caller
 * can use.
 */
#include "platform/win/win_system.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

BOOL MessageBeep(UINT /*type*/)
{
    if (isatty(STDERR_FILENO)) {
        std::fputc('\a', stderr);
        std::fflush(stderr);
    }
    return TRUE;
}

UINT waveOutGetNumDevs()
{
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return 0;
    const int count = SDL_GetNumAudioDevices(0);
    return count < 0 ? 1 : static_cast<UINT>(count);
}

std::string SystemLanguageCode()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        std::string locale(value);
        // This ends the search: LC_ALL=C gives "" even when LANG names a language.
        if (locale == "C" || locale == "POSIX")
            return "";
        const size_t end = locale.find_first_of("_.@");
        return locale.substr(0, end);
    }
    return "";
}

std::string ProgramFolder()
{
    std::vector<char> buffer(4096);
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return ".";
    // readlink adds no terminating NUL, so the length it returns bounds the path.
    const std::string path(buffer.data(), static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    // A program directly in the root folder gives "/", which would otherwise be cut to nothing.
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

namespace {

std::string LockFilePath()
{
    if (const char* path = std::getenv("STACKVALE_LOCK_FILE"); path && *path)
        return path;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/stackvale.lock";
    return "/tmp/stackvale-" + std::to_string(getuid()) + ".lock";
}

} // namespace

bool TakeInstanceLock()
{
    // The descriptor stays open until the process ends: closing it would drop the lock.
    const int fd = open(LockFilePath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true; // no place for a lock: nothing to say that another instance runs
    // The lock belongs to this one opening of the file, so a second call in the same process would
    // find it taken, just as another instance does.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    close(fd);
    return false;
}
