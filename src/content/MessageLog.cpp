/*
 * Keeps one record set over XIXI open and appends message rows to it. Open creates the GetData
 * once and opens the set. Each Write method picks the recipient and sender from the logged-in
 * enterprise and the peer, then goes through write, which refuses while the set is not open.
 * WriteFetched first looks for an identical row on a GetData of its own. A failed write reopens
 * the set.
 */
#include "content/MessageLog.h"

#include "core/AppState.h"
#include "platform/DbError.h"

MessageLog::MessageLog() = default;
MessageLog::~MessageLog() = default;

bool MessageLog::Open() {
    try {
        // The GetData is made on the first Open only; later calls reuse it.
        if (!data_) data_ = std::make_unique<GetData>();
        rows_ = data_->GetXIXI(QStringLiteral("SELECT * FROM XIXI"));
        return true;
    } catch (const DbError&) {
        // The set is replaced by an empty one so that no earlier set is used after a failed open.
        rows_ = Recordset();
        return false;
    }
}

bool MessageLog::isOpen() const { return rows_.isOpen(); }

bool MessageLog::WriteSent(const PeerInfo& to, const QString& text) {
    return write(to.QyxxId, to.QyxxName, App::Login.QiyeId, App::Login.QiyeName, text, {});
}

bool MessageLog::WriteRelayed(const PeerInfo& to, const QString& text) {
    return write(to.QyxxId, to.QyxxName, App::Login.QiyeId, App::Login.QiyeName, text + Relayed, {});
}

bool MessageLog::WriteReceived(qint64 senderId, const QString& senderName, const QString& text) {
    return write(App::Login.QiyeId, App::Login.QiyeName, senderId, senderName, text, {});
}

bool MessageLog::WriteFetched(qint64 senderId, const QString& senderName, const QDateTime& time,
                              const QString& text) {
    if (!isOpen()) return false;
    // The same formatted stamp is used in the query and in the stored row, so a fetch repeated
    // with the same time matches.
    const QString stamp = time.toString(TimeFormat);
    // The marker is appended before the lookup, so the duplicate check compares against the
    // content that write stores.
    const QString content = text + Relayed;
    try {
        GetData lookup;
        const Recordset same = lookup.GetXIXI(
            QStringLiteral("SELECT id FROM XIXI WHERE qyxx_id = ? AND user_id = ? AND dtime = ? AND content = ?"),
            {App::Login.QiyeId, senderId, stamp, content});
        if (same.RecordCount() > 0) return false;
    } catch (const DbError&) {
        // A failed lookup writes nothing, the same as a duplicate.
        return false;
    }
    return write(App::Login.QiyeId, App::Login.QiyeName, senderId, senderName, content, stamp);
}

bool MessageLog::write(qint64 toId, const QString& toName, qint64 fromId, const QString& fromName,
                       const QString& content, const QString& time) {
    if (!isOpen()) return false;
    try {
        rows_.AddNew();
        rows_.setValue(QStringLiteral("qyxx_id"), toId);
        rows_.setValue(QStringLiteral("qyxx"), toName);
        rows_.setValue(QStringLiteral("user_id"), fromId);
        rows_.setValue(QStringLiteral("UserName"), fromName);
        rows_.setValue(QStringLiteral("content"), content);
        // dtime is set only for a fetched message; the other kinds pass an empty time.
        if (!time.isEmpty()) rows_.setValue(QStringLiteral("dtime"), time);
        rows_.Update();
        return true;
    } catch (const DbError&) {
        // The row is dropped; a record set of its own would offer it again with the next row.
        Open();
        return false;
    }
}
