#pragma once
#include "content/PeerInfo.h"
#include "core/localdb/GetData.h"

#include <QDateTime>
#include <QString>

#include <memory>

// The local log of the messages the message window sends and receives: table XIXI of the local
// database, one row per message, never changed or removed here. The record set is opened once
// and every row is added through it. A log that cannot be opened, and a row that cannot be
// written, are passed over without a word: the message is still shown.
class MessageLog {
public:
    // The form of the date and time of a message, in the log and in the panes.
    static inline const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    // Marks the text of a message that went through the server.
    static inline const QString Relayed = QStringLiteral("（由服务器中转）");

    MessageLog();
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    // Opens "SELECT * FROM XIXI" on a GetData of its own. False when the log cannot be opened.
    bool Open();
    bool isOpen() const;

    // The rows of the four kinds of message; each returns whether the row was stored. The
    // enterprise logged in (QiyeId, QiyeName) is the sender of what is sent and the recipient
    // of what is received. A row without a time gets the time at which it is stored.
    bool WriteSent(const PeerInfo& to, const QString& text);
    bool WriteRelayed(const PeerInfo& to, const QString& text);
    bool WriteReceived(qint64 senderId, const QString& senderName, const QString& text);
    // A message fetched from the server, with the server's time; false also when the log
    // already holds it (same recipient, sender, time and text), so a second fetch adds nothing.
    bool WriteFetched(qint64 senderId, const QString& senderName, const QDateTime& time, const QString& text);

private:
    bool write(qint64 toId, const QString& toName, qint64 fromId, const QString& fromName, const QString& content,
               const QString& time);

    std::unique_ptr<GetData> data_;
    Recordset rows_;
};
