/*
 * Checks that PeerMessage::Parse splits wire text of the form id@name,payload, and that Text()
 * writes that form back. The id is the leading digits before "@", or 0 when there is no "@" or the
 * number exceeds 32 bits. The name runs to the first "," and the rest is payload. Without a ","
 * after the "@", the id is still read, the name is empty and the whole text is payload.
 */
#include "content/PeerMessage.h"

#include <gtest/gtest.h>

TEST(PeerMessage, ReadsSenderIdNameAndPayload) {
    const struct {
        QString text;
        qint64 id;
        QString name;
        QString payload;
    } cases[] = {
        {"7@乙公司,你好", 7, "乙公司", "你好"},
        {"40007@乙公司,你好", 40007, "乙公司", "你好"},
        {"乙公司,你好", 0, "乙公司", "你好"},                  // no "@"
        {"7@乙公司你好", 7, "", "7@乙公司你好"},                 // no "," after the "@"
        {"你好", 0, "", "你好"},                               // neither
        {"7@乙,公司,你好", 7, "乙", "公司,你好"},               // a name with ","
        {"7@乙公司,a@b,c\r\nd", 7, "乙公司", "a@b,c\r\nd"},     // a payload with "@", "," and a line break
        {"7@乙公司,LINK ", 7, "乙公司", "LINK "},              // not "LINK"
        {"7@乙公司,LINK", 7, "乙公司", "LINK"},
        {"7@乙公司,", 7, "乙公司", ""},                        // an empty payload
        {"7@乙,LINK8@丙,hi", 7, "乙", "LINK8@丙,hi"},          // two messages in one read
        {"12ab@x,y", 12, "x", "y"},
        {"99999999999@x,y", 0, "x", "y"},                      // no 32-bit id
        {"", 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const PeerMessage m = PeerMessage::Parse(c.text);
        EXPECT_EQ(m.SenderId, c.id);
        EXPECT_EQ(m.SenderName, c.name);
        EXPECT_EQ(m.Payload, c.payload);
    }
    // Payload equals Link only for exactly "LINK"; a trailing space makes it an ordinary payload.
    EXPECT_TRUE(PeerMessage::Parse("7@乙公司,LINK").Payload == PeerMessage::Link);
    EXPECT_FALSE(PeerMessage::Parse("7@乙公司,LINK ").Payload == PeerMessage::Link);
}

TEST(PeerMessage, WritesTheWireText) {
    EXPECT_EQ((PeerMessage{3, "甲公司", PeerMessage::Link}.Text()), "3@甲公司,LINK");
    EXPECT_EQ((PeerMessage{3, "甲公司", PeerMessage::Unlink}.Text()), "3@甲公司,UNLINK");
    // Text() joins the parts unchanged, so Parse would read this back as name "甲" and payload
    // "公司,a@b".
    EXPECT_EQ((PeerMessage{40003, "甲,公司", "a@b"}.Text()), "40003@甲,公司,a@b");
}
