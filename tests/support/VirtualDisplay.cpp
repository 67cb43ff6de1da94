#include "VirtualDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
// The descriptor on which Xvfb writes the display it took.
constexpr int DisplayFd = 3;
} // namespace

bool VirtualDisplay::start() {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        error_ = QStringLiteral("no pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Both ends above the descriptor the server writes to, so that placing it there is a copy.
    const int readEnd = ::fcntl(pipeFds[0], F_DUPFD_CLOEXEC, 10);
    const int writeEnd = ::fcntl(pipeFds[1], F_DUPFD_CLOEXEC, 10);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd, DisplayFd);
    // The server's own talk is not the tests'.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const char* const argv[] = {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr};
    const int spawned = ::posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(writeEnd);
    if (spawned != 0) {
        pid_ = 0;
        ::close(readEnd);
        error_ = QStringLiteral("Xvfb did not start: %1").arg(QString::fromLocal8Bit(std::strerror(spawned)));
        return false;
    }
    // The display number and a line end, written once the server takes clients; the end of the
    // pipe without them, when it ended first.
    QByteArray told;
    char buffer[32];
    while (!told.contains('\n')) {
        const ssize_t n = ::read(readEnd, buffer, sizeof buffer);
        if (n > 0) told.append(buffer, n);
        else if (n == 0 || errno != EINTR) break;
    }
    ::close(readEnd);
    bool isNumber = false;
    const int display = told.trimmed().toInt(&isNumber);
    if (!told.contains('\n') || !isNumber) {
        error_ = QStringLiteral("Xvfb ended without taking a display");
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        return false;
    }
    name_ = QStringLiteral(":%1").arg(display);
    qputenv("DISPLAY", name_.toLatin1());
    return true;
}

VirtualDisplay::~VirtualDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}
