#include "platform/NoReplaceMove.h"

#include <QFile>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {
// Closes a descriptor at the end of its scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

bool writeAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}
} // namespace

NoReplaceMove::Result NoReplaceMove::move(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return Result::Moved;
    if (errno == EEXIST) return Result::TargetExists;
    // The file system (or the kernel) knows no rename that refuses to replace.
    if (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP || errno == EOPNOTSUPP) return moveByCopy(from, to);
    return Result::Failed;
}

NoReplaceMove::Result NoReplaceMove::moveByCopy(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    Descriptor in{::open(source.constData(), O_RDONLY | O_CLOEXEC)};
    struct stat status {};
    if (in.fd < 0 || ::fstat(in.fd, &status) != 0) return Result::Failed;
    // Created here or not at all: a file that exists is never opened for writing.
    Descriptor out{::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, status.st_mode & 0777)};
    if (out.fd < 0) return errno == EEXIST ? Result::TargetExists : Result::Failed;
    bool copied = true;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            copied = got == 0;
            break;
        }
        if (!writeAll(out.fd, buffer, got)) {
            copied = false;
            break;
        }
    }
    // The permissions asked for at the creation were cut by the umask once more: set them as
    // the source has them.
    if (copied) copied = ::fchmod(out.fd, status.st_mode & 0777) == 0 && ::fsync(out.fd) == 0;
    const int closed = ::close(out.fd);
    out.fd = -1;
    if (!copied || closed != 0) {
        const int error = errno;
        ::unlink(target.constData()); // the half-made copy is this function's own
        errno = error;
        return Result::Failed;
    }
    ::unlink(source.constData());
    return Result::Moved;
}
