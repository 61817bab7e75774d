#include "support/program_run.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "framework/u_Encrypt.h"
#include "platform/rtl/rtl_strings.h"
#include "ui/u_Variables.h"

extern char** environ;

namespace {

constexpr auto PollStep = std::chrono::milliseconds(50);

// The powers to pass over the permission bits of files and folders.
constexpr int OverrideCapabilities[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

// In the child before it runs the program: when the test process has given
// up the power to write anywhere for the time (support/read_only_folder.h),
// the program does not get it back either (a program run by root would).
void KeepFolderPermissions()
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return;
    if ((data[0].effective & (1u << CAP_DAC_OVERRIDE)) || !(data[0].permitted & (1u << CAP_DAC_OVERRIDE)))
        return;
    for (const int capability : OverrideCapabilities)
        prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
}
constexpr int PollSteps = 1200; // a minute, for slow sanitizer builds

// An X display of the program runs' own (1280 x 1024 x 24), so that their
// windows, focus and pointer touch no other test's; started with the first
// run and stopped when the test process ends.
class PrivateDisplay {
public:
    static const std::string& Name()
    {
        static PrivateDisplay display;
        return display.name_;
    }

private:
    PrivateDisplay()
    {
        // A free number of its own; one another server takes meanwhile is skipped.
        for (int n = 200 + getpid() % 500, tries = 0; tries < 50; ++n, ++tries) {
            const std::string number = std::to_string(n);
            if (std::filesystem::exists("/tmp/.X" + number + "-lock")
                || std::filesystem::exists("/tmp/.X11-unix/X" + number))
                continue;
            if (Start(":" + number))
                return;
        }
        throw std::runtime_error("no X display could be started");
    }

    // The process that holds the server lock of display Name.
    static pid_t LockOwner(const std::string& name)
    {
        std::ifstream lock("/tmp/.X" + name.substr(1) + "-lock");
        long pid = 0;
        lock >> pid;
        return static_cast<pid_t>(pid);
    }

    // Starts Xvfb on Name and waits (bounded) until it takes clients.
    bool Start(const std::string& name)
    {
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            // No reset when the last client goes: a client arriving then would be refused.
            execlp("Xvfb", "Xvfb", name.c_str(), "-noreset", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < PollSteps; ++i) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_)
                return false;
            // Up and ours: another test's server may have won the same number.
            if (Display* display = XOpenDisplay(name.c_str())) {
                XCloseDisplay(display);
                if (LockOwner(name) == pid_) {
                    name_ = name;
                    return true;
                }
                break;
            }
            std::this_thread::sleep_for(PollStep);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        return false;
    }
    ~PrivateDisplay()
    {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }

    pid_t pid_ = -1;
    std::string name_;
};

std::vector<std::string> ChildEnvironment(const std::string& lockFile, const std::vector<std::string>& changes)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    const auto set = [&env](const std::string& entry) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        if (entry.size() > name.size())
            env.push_back(entry);
    };
    set("STACKVALE_LOCK_FILE=" + lockFile);
    set("DISPLAY=" + PrivateDisplay::Name());
    for (const std::string& change : changes)
        set(change);
    return env;
}

// The process that made a window, as the window says (0 when it does not).
long WindowPid(Display* display, Window window)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return 0;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data && count == 1 && format == 32)
        pid = *reinterpret_cast<long*>(data);
    if (data)
        XFree(data);
    return pid;
}

// Windows of other clients can go away while they are looked at; Xlib's own
// handler would end the test process on the BadWindow that follows.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The client rectangle of the mapped top-level window of process Pid named Caption.
bool FindWindow(long pid, const std::string& caption, int& x, int& y, int& width, int& height)
{
    Display* display = XOpenDisplay(PrivateDisplay::Name().c_str());
    if (!display)
        return false;
    const auto previousHandler = XSetErrorHandler(IgnoreXError);
    bool found = false;
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            XTextProperty name{};
            if (!XGetWMName(display, children[i], &name) || !name.value)
                continue;
            XWindowAttributes attributes{};
            if (caption == reinterpret_cast<const char*>(name.value) && WindowPid(display, children[i]) == pid
                && XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable) {
                Window child = 0;
                XTranslateCoordinates(display, children[i], root, 0, 0, &x, &y, &child);
                width = attributes.width;
                height = attributes.height;
                found = true;
            }
            XFree(name.value);
        }
        if (children)
            XFree(children);
    }
    XCloseDisplay(display);
    XSetErrorHandler(previousHandler);
    return found;
}

} // namespace

ProgramFolder::ProgramFolder(bool defaultData)
{
    const std::filesystem::path datas = defaultData ? STACKVALE_DATAS_DIR : datas_.Path();
    root_ = datas_.Path() + "-program";
    std::filesystem::create_directories(root_);
    std::filesystem::copy_file(std::string(STACKVALE_BIN_DIR) + "/stackvale", root_ + "/stackvale");
    std::filesystem::create_directory_symlink(datas, root_ + "/DATAS");
}

ProgramFolder::~ProgramFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

const std::string& ProgramDisplayName()
{
    return PrivateDisplay::Name();
}

void ProgramFolder::PutMinimalData(const ProgramFolder& folder)
{
    folder.PutText("FILELIST.TXT", {"0"}, DataFileKey);
    // One level set of one level (the first of the default set), scrambled
    // with the key of its own path.
    std::ifstream in(std::string(STACKVALE_DATAS_DIR) + "/LEVELS/BASICS/1.LVL", std::ios::binary);
    std::string level((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const TEncrypt encrypt;
    encrypt.ScrambleBytes(reinterpret_cast<uint8_t*>(level.data()), level.size(), 1,
                          encrypt.KeyFromName("LEVELS\\BASICS\\1.LVL", static_cast<int32_t>(TextFileKey), false));
    folder.Datas().PutScrambled("LEVELS\\EASY\\1.LVL", level, static_cast<int32_t>(TextFileKey));
    // What the loading screen cannot do without: the picture it shows when
    // there is no splash, the silhouette table, and the meshes and textures
    // the level is drawn with.
    folder.Datas().MakeFolder("GRAPHICS");
    for (const char* file : {"GRAPHICS/DEFAULT.K4G", "StSil.txt"})
        std::filesystem::copy_file(std::string(STACKVALE_DATAS_DIR) + "/" + file, folder.Datas().Path() + "/" + file);
    for (const char* files : {"MESHES", "TEXTURES"})
        std::filesystem::copy(std::string(STACKVALE_DATAS_DIR) + "/" + files, folder.Datas().Path() + "/" + files,
                              std::filesystem::copy_options::recursive);
}

void ProgramFolder::PutDefaultData(const ProgramFolder& folder)
{
    std::filesystem::copy(STACKVALE_DATAS_DIR, folder.Datas().Path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

void ProgramFolder::PutText(const std::string& programPath, const std::vector<std::string>& lines, uint32_t base) const
{
    rtl::TStringList list;
    for (const std::string& line : lines)
        list.Add(line);
    TEncrypt().SaveStrings(programPath, 0, list, static_cast<int32_t>(base), true);
}

ProgramRun::ProgramRun(const ProgramFolder& folder, const std::vector<std::string>& args,
                       const std::vector<std::string>& env)
{
    int err[2];
    if (pipe(err) != 0)
        throw std::runtime_error("pipe");
    std::vector<std::string> argv{folder.Path() + "/stackvale"};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::vector<std::string> envp = ChildEnvironment(folder.Path() + "/stackvale.lock", env);
    pid_ = fork();
    if (pid_ == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlives the test
        KeepFolderPermissions();
        dup2(err[1], STDERR_FILENO);
        close(err[0]);
        close(err[1]);
        std::vector<char*> a, e;
        for (const std::string& s : argv)
            a.push_back(const_cast<char*>(s.c_str()));
        for (const std::string& s : envp)
            e.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        e.push_back(nullptr);
        execve(a[0], a.data(), e.data());
        _exit(127);
    }
    close(err[1]);
    errFd_ = err[0];
    fcntl(errFd_, F_SETFL, O_NONBLOCK);
}

ProgramRun::~ProgramRun()
{
    if (!ended_) {
        kill(pid_, SIGKILL);
        Wait();
    }
    if (errFd_ >= 0)
        close(errFd_);
}

void ProgramRun::Drain(bool block)
{
    char buffer[4096];
    for (;;) {
        if (block) {
            pollfd fd{errFd_, POLLIN, 0};
            poll(&fd, 1, 50);
        }
        const ssize_t n = read(errFd_, buffer, sizeof buffer);
        if (n > 0) {
            err_.append(buffer, static_cast<size_t>(n));
            continue;
        }
        // At the end of the output the process is ending: give it the time to.
        if (block && n == 0)
            std::this_thread::sleep_for(PollStep);
        return;
    }
}

bool ProgramRun::Running()
{
    if (ended_)
        return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
    }
    return true;
}

bool ProgramRun::WaitForWindow(const std::string& caption, int& x, int& y, int& width, int& height)
{
    for (int i = 0; i < PollSteps; ++i) {
        Drain(false);
        if (FindWindow(pid_, caption, x, y, width, height))
            return true;
        if (!Running())
            return false;
        std::this_thread::sleep_for(PollStep);
    }
    return false;
}

bool ProgramRun::WaitForWindow(const std::string& caption)
{
    int x, y, w, h;
    return WaitForWindow(caption, x, y, w, h);
}

void ProgramRun::Terminate()
{
    if (Running())
        kill(pid_, SIGTERM);
}

ProgramExit ProgramRun::Wait()
{
    for (int i = 0; i < PollSteps && Running(); ++i)
        Drain(true);
    if (Running()) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        ended_ = true;
        status_ = -1;
    }
    Drain(false);
    return {status_, err_};
}

ProgramExit RunProgramToEnd(const ProgramFolder& folder, const std::vector<std::string>& args,
                            const std::vector<std::string>& env)
{
    ProgramRun run(folder, args, env);
    return run.Wait();
}
