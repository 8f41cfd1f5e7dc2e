#pragma once
// A virtual X server of a test's own, for the runs in a real window, and the waiting such
// runs need. Tests run side by side and the machine may be busy, so nothing here relies on
// how long anything takes:
// - Xvfb picks a free display number itself and writes it to a pipe once it takes
//   connections; no two tests can end up on one server.
// - Key repeat is off: a key a test holds down gives one press however long it is held.
// - The server never resets when its last client leaves; a reset would swallow the signal
//   that ends it.
// - Every wait polls for what it waits for, up to a limit far beyond what a slow run takes.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace xserver
{

// Long enough for any run on a loaded machine; reached only when something is broken.
constexpr std::chrono::seconds PATIENCE{60};

// Asks done() every step until it holds; false when limit passed first.
template <class Condition>
bool WaitUntil(Condition done, std::chrono::milliseconds limit = PATIENCE,
               std::chrono::milliseconds step = std::chrono::milliseconds(50))
{
    auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(step);
    }
}

class VirtualScreen
{
public:
    // size as Xvfb takes it, e.g. "800x600x24".
    explicit VirtualScreen(const std::string &size = "800x600x24")
    {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            // The write end becomes descriptor 3, the only one besides the standard three
            // that the server gets.
            if (ready[1] == 3)
                fcntl(3, F_SETFD, 0);
            else
                dup2(ready[1], 3);
            int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, 0), dup2(devnull, 1), dup2(devnull, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", size.c_str(), "-nolisten", "tcp",
                   "-noreset", "-r", "-br", nullptr);
            _exit(127);
        }
        close(ready[1]);
        if (pid_ > 0)
            display_ = ReadDisplay(ready[0]);
        close(ready[0]);
        if (display_ < 0)
            Stop();
    }
    ~VirtualScreen() { Stop(); }
    VirtualScreen(const VirtualScreen &) = delete;
    VirtualScreen &operator=(const VirtualScreen &) = delete;

    bool Ok() const { return display_ >= 0; }
    int Display() const { return display_; }
    // "DISPLAY=:n ", to stand before a command.
    std::string Env() const { return "DISPLAY=:" + std::to_string(display_) + " "; }

    // Runs one program (with its arguments, as the shell reads them) on this display and
    // returns its standard output; it is stopped if it runs longer than limit.
    std::string Run(const std::string &command, std::chrono::seconds limit = PATIENCE) const
    {
        std::string line =
            Env() + "timeout -k 5 " + std::to_string(limit.count()) + " " + command + " 2>/dev/null";
        std::string out;
        if (FILE *p = popen(line.c_str(), "r")) {
            char buffer[256];
            size_t n;
            while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
                out.append(buffer, n);
            pclose(p);
        }
        return out;
    }

    void Stop()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        int status;
        if (!WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, std::chrono::seconds(20))) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
        display_ = -1;
    }

private:
    // The number the server writes once it is ready, or -1 when it ends or stays silent.
    static int ReadDisplay(int fd)
    {
        std::string text;
        auto end = std::chrono::steady_clock::now() + PATIENCE;
        while (text.find('\n') == std::string::npos) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return -1;
            pollfd p{fd, POLLIN, 0};
            int n = poll(&p, 1, int(left.count()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return -1;
            char c[16];
            ssize_t got = read(fd, c, sizeof c);
            if (got <= 0)
                return -1; // the server ended before it was ready
            text.append(c, size_t(got));
        }
        return text[0] >= '0' && text[0] <= '9' ? std::stoi(text) : -1;
    }

    pid_t pid_ = -1;
    int display_ = -1;
};

} // namespace xserver
