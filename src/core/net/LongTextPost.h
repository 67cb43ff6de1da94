#pragma once
#include <QObject>
#include <QString>

// The post of one long text of a saved row to the active server's "update.asp". It starts the
// transfer and returns; whether the server stored the text is never known.
struct LongTextPost {
    QString table;     // "stable"
    QString condition; // "stother", the same as the update's
    QString field;     // "JISH", "LIUY", "DOCU", "YHLY"
    QString text;

    QString body() const;
    // Posts to activeServerUrl (without "http://") + linkPath + "update.asp". Returns true once
    // the transfer has begun.
    bool send(QObject* window, const QString& activeServerUrl, const QString& linkPath) const;
    // Posts to the active server of the current addressing.
    bool send(QObject* window) const;
};
