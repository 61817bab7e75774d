/*
 * Starts a tool as a child process with three pipes as its standard streams, and collects what it
 * writes. RunTool sets up the pipes and the child, Exchange moves the data until both outputs have
 * ended, and only then is the child waited for and its status taken.
 */
#include "support/run_tool.h"

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

namespace {

// Feeds `input` and drains both outputs together, so that no pipe fills up.
void Exchange(int inFd, int outFd, int errFd, const std::string& input, ToolResult& result)
{
    size_t written = 0;
    if (input.empty()) {
        // With nothing to send, the tool must see the end of its input at once, or one that reads
        // to the end would wait forever.
        close(inFd);
        inFd = -1;
    }
    while (outFd >= 0 || errFd >= 0) {
        // poll skips negative descriptors, so a stream that is done is marked by -1 and keeps its
        // place in the array.
        pollfd fds[3] = {{inFd, POLLOUT, 0}, {outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
        if (poll(fds, 3, -1) < 0)
            break;
        if (inFd >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(inFd, input.data() + written, input.size() - written);
            written += n > 0 ? static_cast<size_t>(n) : 0;
            // All is sent, or the tool has closed its input (the write then fails, as SIGPIPE is
            // ignored); closing gives the tool its end of input.
            if (n <= 0 || written == input.size()) {
                close(inFd);
                inFd = -1;
            }
        }
        int* readFds[2] = {&outFd, &errFd};
        std::string* texts[2] = {&result.out, &result.err};
        for (int i = 0; i < 2; ++i) {
            if (*readFds[i] >= 0 && (fds[i + 1].revents & (POLLIN | POLLERR | POLLHUP))) {
                char buffer[4096];
                const ssize_t n = read(*readFds[i], buffer, sizeof buffer);
                if (n > 0) {
                    texts[i]->append(buffer, static_cast<size_t>(n));
                } else {
                    close(*readFds[i]);
                    *readFds[i] = -1;
                }
            }
        }
    }
    // The tool closed both outputs before taking all of its input.
    if (inFd >= 0)
        close(inFd);
}

} // namespace

ToolResult RunTool(const std::string& name, const std::vector<std::string>& args, const std::string& input)
{
    std::signal(SIGPIPE, SIG_IGN); // a tool may stop reading early
    ToolResult result;
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0)
        return result;
    const std::string program = std::string(STACKVALE_BIN_DIR) + "/" + name;
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The streams 0 to 2 are copies by now; a leftover write end of the input pipe would keep
        // the tool from ever seeing its end.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            close(fd);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails; 127 is also what a shell reports for a command not found.
        _exit(127);
    }
    // The parent drops the child's ends: while it held a write end of an output pipe itself,
    // reading there would never come to an end.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    Exchange(in[1], out[0], err[0], input, result);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
