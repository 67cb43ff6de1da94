#pragma once

#include "platform/FtpSession.h"

#include <QStringList>

#include <ostream>

// The paths of the files uploads left on the host, in order.
inline QStringList pathsOf(const QList<FtpSession::LeftFile>& files) {
    QStringList paths;
    for (const FtpSession::LeftFile& file : files) paths << file.path;
    return paths;
}

// A left file as a failed expectation shows it.
inline void PrintTo(const FtpSession::LeftFile& file, std::ostream* out) {
    *out << file.path.toStdString() << " (holds " << int(file.holds) << (file.onlyCopy ? ", only copy)" : ")");
}
