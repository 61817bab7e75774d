#include "support/private_display.h"

#include <SDL.h>

#include <csignal>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testenv {

namespace {

// Starts Xvfb choosing a free display number, which it writes to `fd` once
// clients can connect.
pid_t StartServer(int fd)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    const std::string fdText = std::to_string(fd);
    execlp("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
}

// The display number the server wrote, up to its line end; empty when the
// server ended without writing one.
std::string ReadDisplayNumber(int fd)
{
    std::string number;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n')
        number += c;
    return number;
}

} // namespace

TPrivateDisplay::TPrivateDisplay()
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        error_ = "SDL's video already runs on the shared display: run the test in a process of its own";
        return;
    }
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        error_ = "no pipe for Xvfb";
        return;
    }
    server_ = StartServer(pipeFds[1]);
    close(pipeFds[1]);
    const std::string number = server_ > 0 ? ReadDisplayNumber(pipeFds[0]) : "";
    close(pipeFds[0]);
    if (number.empty()) {
        error_ = "Xvfb did not start";
        return;
    }
    display_.emplace("DISPLAY", (":" + number).c_str());
}

TPrivateDisplay::~TPrivateDisplay()
{
    // Off the private server before it goes: Xlib ends a program whose
    // server vanishes.
    if (display_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    display_.reset();
    if (server_ > 0) {
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }
}

} // namespace testenv
