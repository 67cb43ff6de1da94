#pragma once
#include <QString>

// One message between enterprises as it travels on a direct link: the sender's id, "@", the
// sender's name, ",", then the payload ("LINK", "UNLINK" or the message text). There is no
// length, terminator or acknowledgement: whatever one read returns is one message.
struct PeerMessage {
    static inline const QString Link = QStringLiteral("LINK");
    static inline const QString Unlink = QStringLiteral("UNLINK");

    qint64 SenderId = 0;
    QString SenderName;
    QString Payload;

    // The text to send.
    QString Text() const;

    // Reads a received text: the sender id is the number at the start of the text before the
    // first "@" (0 when there is no "@", or when the number does not fit 32 bits); the name is
    // the text from that "@" (or from the start) to the first "," after it; the payload is
    // everything after that ",". Without such a "," the name is empty and the payload is the
    // whole text.
    static PeerMessage Parse(const QString& text);
};
