#pragma once
#include "platform/HttpTransfer.h"

#include <QObject>
#include <QString>

#include <memory>

// The post of one long text of a saved row to "update.asp" of the server and folder its window
// reads and writes (never the addressing as it stands: the row may have been read from another
// server). It starts the transfer and returns; the reply is never read, only whether the
// transfer went through.
struct LongTextPost {
    QString table;     // "stable"
    QString condition; // "stother", the same as the update's
    QString field;     // "JISH", "LIUY", "DOCU", "YHLY"
    QString text;

    using Outcome = std::shared_ptr<const HttpTransfer::Outcome>;

    QString body() const;
    // Posts to activeServerUrl (without "http://") + linkPath + "update.asp". Returns once the
    // transfer has begun, with its outcome (failed when it did not go through, or the server
    // answered with an error status or with a redirect that gives no new address).
    Outcome send(QObject* window, const QString& activeServerUrl, const QString& linkPath) const;

    // Waits, events running meanwhile, until the post's transfer has ended; true when it went
    // through. A window may close while it waits.
    static bool wait(const Outcome& outcome);
};
