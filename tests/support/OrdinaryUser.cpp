/*
 * When the process runs as root, switches the calling thread's file-system user and group to
 * kNobody and puts both back to 0 at the object's end. setMode changes a path's permissions with
 * chmod.
 */
#include "OrdinaryUser.h"

#include <QFile>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace {
constexpr unsigned kNobody = 65534;
}

OrdinaryUser::OrdinaryUser() {
    // Any other user already meets permissions, so nothing changes and changed_ stays false for
    // the destructor.
    if (geteuid() != 0) return;
    setfsgid(kNobody);
    setfsuid(kNobody);
    // setfsuid answers with the previous value: asking again tells whether the change held.
    if (static_cast<unsigned>(setfsuid(kNobody)) != kNobody) throw std::runtime_error("cannot act as an ordinary user");
    changed_ = true;
}

OrdinaryUser::~OrdinaryUser() {
    if (!changed_) return;
    setfsuid(0);
    setfsgid(0);
}

void OrdinaryUser::setMode(const QString& path, unsigned mode) {
    if (::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)) != 0)
        throw std::runtime_error("cannot change the permissions of " + path.toStdString());
}
