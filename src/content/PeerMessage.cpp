/*
 * Builds the wire text of a direct-link message and reads one back. Parse gives back what Text
 * built only while the name holds no comma, since the name ends at the first comma after the "@".
 */
#include "content/PeerMessage.h"

#include "core/net/CellValue.h"

#include <limits>

QString PeerMessage::Text() const {
    return QString::number(SenderId) + QLatin1Char('@') + SenderName + QLatin1Char(',') + Payload;
}

PeerMessage PeerMessage::Parse(const QString& text) {
    PeerMessage m;
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        const qint64 id = CellValue::ValInt(text.left(at));
        // An id outside 32 bits keeps SenderId at 0: "5000000000@A,LINK" gives id 0, name "A",
        // payload "LINK".
        if (id >= std::numeric_limits<qint32>::min() && id <= std::numeric_limits<qint32>::max()) m.SenderId = id;
    }
    const qsizetype nameStart = at + 1; // 0 when there is no "@"
    const qsizetype comma = text.indexOf(QLatin1Char(','), nameStart);
    if (comma < 0) {
        m.Payload = text;
        return m;
    }
    // "12@Acme,hi" gives name "Acme" and payload "hi".
    m.SenderName = text.mid(nameStart, comma - nameStart);
    m.Payload = text.mid(comma + 1);
    return m;
}
