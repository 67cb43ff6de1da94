/*
 * Checks the site generator's helpers against `service`, an HTTP service running inside the test
 * that the fixture makes the program's web server. LoadPageNames fills a ReplyGrid from a table
 * reply, and LoadStyleList fills a KeyedListView and picks a style key. DownloadPage and
 * DownloadBinary write into one working file, and IsPlainFileName and Address are called directly.
 * To see the window's cursor while the client waits, the fixture holds a request in `service` and
 * records the cursor from the hold callback. The working file is filled with older content before
 * a download, so that a stale tail or a kept file shows up in the bytes.
 */
#include "core/AppState.h"
#include "platform/Gbk.h"
#include "platform/HttpTransfer.h"
#include "platform/KeyedListView.h"
#include "site/GeneratorPages.h"

#include "DialogScript.h"
#include "PictureBytes.h"
#include "ProgramFolder.h"
#include "StandInService.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTcpServer>
#include <QWidget>

#include <optional>

namespace {

// The generator folder of a stand-in central service, asked on behalf of a window.
class GeneratorPagesTest : public ScriptedTest {
protected:
    // Every list name is asked below the view path, so "link.asp" goes to "/view/link.asp", the
    // path the cases serve and count.
    void SetUp() override {
        App::Addressing.WebServerUrl = service.url();
        App::Addressing.WebViewPath = QStringLiteral("/view/");
    }

    QString workFile() const { return QDir(folder.path()).filePath(QStringLiteral("test.tmp")); }
    // EXPECT rather than ASSERT, because gtest's ASSERT_* only compiles in functions returning
    // void. If the open fails, readAll yields an empty array.
    QByteArray workBytes() const {
        QFile f(workFile());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // Truncate makes the file hold exactly `bytes`, so each case starts from known content
    // whatever an earlier case left.
    void writeWork(const QByteArray& bytes) const {
        QFile f(workFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // An address on loopback where nothing listens.
    static QString deadAddress() {
        // Listening without a port lets the system pick a free one. After close nothing listens
        // there, so a connection to it is refused.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const quint16 port = probe.serverPort();
        probe.close();
        return QStringLiteral("http://127.0.0.1:%1").arg(port);
    }
    // WA_SetCursor is set only while the widget has a cursor of its own. Requiring it means an
    // inherited or default cursor never counts as busy.
    bool pointerIsBusy() const { return window.testAttribute(Qt::WA_SetCursor) && window.cursor().shape() == Qt::WaitCursor; }

    // Holds the next request to `path` and notes whether the window shows the hourglass while
    // the client waits for it; the request is then answered (or, with `drop`, ends without an
    // answer).
    void watchPointerWhileHeld(const QString& path, bool drop = false) {
        // Cleared first, so if the request never reaches the hold the optional stays empty and the
        // check below reports it.
        busyWhileHeld.reset();
        service.hold(path);
        // The callback runs while the client is still blocked on this request. The cursor sample
        // therefore shows the state during the wait, and only then is the request let go.
        service.whenHeld(path, [this, path, drop] {
            busyWhileHeld = pointerIsBusy();
            service.release(path, drop);
        });
    }
    // The hourglass showed while the request waited, and is gone now.
    void expectHourglassOnlyDuringTheRequest() const {
        // ASSERT, so the empty optional is never dereferenced below.
        ASSERT_TRUE(busyWhileHeld.has_value()) << "the request was not held";
        EXPECT_TRUE(*busyWhileHeld);
        EXPECT_FALSE(pointerIsBusy());
    }

    // Reads the first column of rows 1 to rowBound inclusive. A grid with rowBound 0 gives an
    // empty list.
    static QStringList names(const ReplyGrid& grid) {
        QStringList out;
        for (int row = 1; row <= grid.rowBound(); ++row) out << grid.at(1, row);
        return out;
    }

    ProgramFolder folder;
    StandInService service;
    QWidget window;
    // Empty until a held request has been sampled; otherwise the cursor state seen during the
    // hold.
    std::optional<bool> busyWhileHeld;
};

} // namespace

TEST_F(GeneratorPagesTest, NameListsAnswerWhetherTheyHoldRows) {
    struct Case {
        const char* what;
        QString reply;
        GeneratorPages::ListLoad answer;
        QStringList rows;
    };
    using L = GeneratorPages::ListLoad;
    // Each case starts from a grid holding "earlier". Rows and NoRows replace it, while Unreadable
    // must leave it, so the three answers can be told apart by the rows.
    const Case cases[] = {
        {"two rows", StandInService::tableHtml({{"about", "x"}, {"contact", "y"}}), L::Rows, {"about", "contact"}},
        {"one row", StandInService::tableHtml({{"news"}}), L::Rows, {"news"}},
        {"no rows", StandInService::tableHtml({}), L::NoRows, {}},
        // A page without a table (a front's error page) is no list: the list stays as it was.
        {"no table", QStringLiteral("<html><body>维护中</body></html>"), L::Unreadable, {"earlier"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case so that the single-request check counts only this case's request.
        service.clearRequests();
        service.reply("/view/link.asp", c.reply);
        // One column. The "two rows" reply carries two cells per row, yet columnBound stays 1, so
        // extra reply cells do not widen the grid.
        ReplyGrid list(1);
        list.set(1, list.addRow(), QStringLiteral("earlier"));
        watchPointerWhileHeld("/view/link.asp");
        EXPECT_EQ(GeneratorPages::LoadPageNames(&window, "link.asp", list), c.answer);
        EXPECT_EQ(list.columnBound(), 1);
        EXPECT_EQ(names(list), c.rows);
        expectHourglassOnlyDuringTheRequest();
        const auto requests = service.requestsTo("/view/link.asp");
        ASSERT_EQ(requests.size(), 1);
        // The list page is asked with no query string.
        EXPECT_TRUE(requests[0].rawQuery.isEmpty());
    }
}

// Two lists served from different paths land in their own grids, three names and one, with no rows
// mixed between them.
TEST_F(GeneratorPagesTest, EachListAsksItsOwnPage) {
    service.replyTable("/view/tefa.asp", {{"index"}, {"shop"}, {"cart"}});
    service.replyTable("/view/images.asp", {{"logo.gif"}});
    ReplyGrid front, pictures;
    EXPECT_EQ(GeneratorPages::LoadPageNames(&window, "tefa.asp", front), GeneratorPages::ListLoad::Rows);
    EXPECT_EQ(GeneratorPages::LoadPageNames(&window, "images.asp", pictures), GeneratorPages::ListLoad::Rows);
    EXPECT_EQ(names(front), QStringList({"index", "shop", "cart"}));
    EXPECT_EQ(names(pictures), QStringList({"logo.gif"}));
}

// Three transfer failures (refused connection, dropped connection, error status) all give
// TransferFailed. A reply that arrives but cannot be parsed gives Unreadable. In every case the
// earlier row stays.
TEST_F(GeneratorPagesTest, AFailedListRequestKeepsTheListAndSaysWhy) {
    using L = GeneratorPages::ListLoad;
    ReplyGrid list(1);
    list.set(1, list.addRow(), QStringLiteral("about"));
    // Nobody answers; the connection ends without an answer; the service answers an error.
    App::Addressing.WebServerUrl = deadAddress();
    EXPECT_EQ(GeneratorPages::LoadPageNames(&window, "link.asp", list), L::TransferFailed);
    EXPECT_EQ(names(list), QStringList({"about"}));
    // The wait cursor is also gone after a failure that never reached the service.
    EXPECT_FALSE(pointerIsBusy());

    App::Addressing.WebServerUrl = service.url();
    service.replyTable("/view/link.asp", {{"news"}});
    // `true` drops the held request, so the connection ends with no answer at all.
    watchPointerWhileHeld("/view/link.asp", true);
    EXPECT_EQ(GeneratorPages::LoadPageNames(&window, "link.asp", list), L::TransferFailed);
    expectHourglassOnlyDuringTheRequest();
    EXPECT_EQ(names(list), QStringList({"about"}));

    for (int status : {404, 500}) {
        SCOPED_TRACE(status);
        // The body is a valid one-row table, so TransferFailed here comes from the status alone.
        service.replyWithStatus("/view/link.asp", status, StandInService::tableHtml({{"news"}}));
        EXPECT_EQ(GeneratorPages::LoadPageNames(&window, "link.asp", list), L::TransferFailed);
        EXPECT_EQ(names(list), QStringList({"about"}));
    }

    // A table that is never closed is read by nobody.
    service.reply("/view/link.asp", "<table><tr><td>news</td></tr>");
    EXPECT_EQ(GeneratorPages::LoadPageNames(&window, "link.asp", list), L::Unreadable);
    EXPECT_EQ(names(list), QStringList({"about"}));
    EXPECT_FALSE(pointerIsBusy());
}

// Of ten names only three pass: anything with a separator, a drive, an empty name, ".", "..", a
// double dot inside, or a tab is dropped, and the rest keep their order.
TEST_F(GeneratorPagesTest, NamesThatAreNoPlainFileNamesAreLeftOut) {
    service.replyTable("/view/images.asp", {{"logo.gif"}, {"../setup.ini"}, {"pics/a.gif"}, {"b.jpg"}, {""}, {"c:\\boot.ini"},
                                            {"x..gif"}, {"."}, {"a\tb.gif"}, {"bg.jpg"}});
    ReplyGrid list;
    EXPECT_EQ(GeneratorPages::LoadPageNames(&window, "images.asp", list), GeneratorPages::ListLoad::Rows);
    EXPECT_EQ(names(list), QStringList({"logo.gif", "b.jpg", "bg.jpg"}));

    // A list of nothing but such names has no rows.
    service.replyTable("/view/images.asp", {{"/etc/passwd"}, {".."}});
    EXPECT_EQ(GeneratorPages::LoadPageNames(&window, "images.asp", list), GeneratorPages::ListLoad::NoRows);
    // The three rows of the earlier load are gone too: a reply that keeps no names empties the
    // grid rather than leaving it.
    EXPECT_EQ(list.rowBound(), 0);
}

// The style reply has a key cell and a caption cell, and both are trimmed: " blue " becomes the
// key "blue". The first row's key becomes styleKey.
TEST_F(GeneratorPagesTest, StylesAreListedTrimmedAndTheFirstIsChosen) {
    service.replyTable("/view/style.asp", {{" blue ", " 蓝色 "}, {"green", "绿色"}});
    KeyedListView list;
    // One untitled column, so text(0) is where the caption goes.
    list.setColumns({QString()});
    QString styleKey;
    watchPointerWhileHeld("/view/style.asp");
    EXPECT_TRUE(GeneratorPages::LoadStyleList(&window, &list, styleKey));
    expectHourglassOnlyDuringTheRequest();
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(KeyedItems::key(list.itemAt(0)), "blue");
    EXPECT_EQ(list.itemAt(0)->text(0), "蓝色");
    EXPECT_EQ(KeyedItems::key(list.itemAt(1)), "green");
    EXPECT_EQ(list.itemAt(1)->text(0), "绿色");
    EXPECT_EQ(styleKey, "blue");
    EXPECT_EQ(service.requestsTo("/view/style.asp").size(), 1);
}

// The repeated "blue" in the third row stops loading there. The two rows before it stay, "green"
// is never added, the call returns false and styleKey keeps its value.
TEST_F(GeneratorPagesTest, ADuplicateStyleKeyStopsTheList) {
    service.replyTable("/view/style.asp", {{"blue", "蓝色"}, {"red", "红色"}, {"blue", "深蓝"}, {"green", "绿色"}});
    KeyedListView list;
    list.setColumns({QString()});
    QString styleKey = QStringLiteral("earlier");
    EXPECT_FALSE(GeneratorPages::LoadStyleList(&window, &list, styleKey));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.itemAt(1)->text(0), "红色");
    EXPECT_EQ(styleKey, "earlier");
    EXPECT_FALSE(pointerIsBusy());
}

// An empty table succeeds with nothing chosen. A refused connection or a 500 fails, and the 500's
// valid row is not added.
TEST_F(GeneratorPagesTest, StylesWithoutRowsOrServerChooseNothing) {
    KeyedListView list;
    list.setColumns({QString()});
    QString styleKey;
    service.replyTable("/view/style.asp", {});
    EXPECT_TRUE(GeneratorPages::LoadStyleList(&window, &list, styleKey));
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(styleKey.isEmpty());

    App::Addressing.WebServerUrl = deadAddress();
    EXPECT_FALSE(GeneratorPages::LoadStyleList(&window, &list, styleKey));
    EXPECT_TRUE(styleKey.isEmpty());

    App::Addressing.WebServerUrl = service.url();
    service.replyWithStatus("/view/style.asp", 500, StandInService::tableHtml({{"blue", "蓝色"}}));
    EXPECT_FALSE(GeneratorPages::LoadStyleList(&window, &list, styleKey));
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(styleKey.isEmpty());
    EXPECT_FALSE(pointerIsBusy());
}

// Worked trace of the private-host case. Dropping "<%" and "%>" turns "<% If a<>b Then %>Hello"
// into " If a<>b Then Hello", and "<>" becomes "=". Every case also lowercases, decodes &lt; and
// &gt;, and turns each "\r\n" into "\r".
TEST_F(GeneratorPagesTest, DownloadedPagesAreWrittenAsTheSiteTakesThem) {
    const QString page = QStringLiteral("<% If a<>b Then %>Hello\r\n欢迎 &lt;B&gt;World&lt;/B&gt;\r\n");
    using GeneratorPages::PageRewrite;
    struct Case {
        const char* site;
        PageRewrite rewrite;
        QString expected;
    };
    const Case cases[] = {
        // A host in a private network: no delimiters, "<>" reads "=".
        {"http://192.168.1.5", PageRewrite::PrivateHosts, QStringLiteral(" if a=b then hello\r欢迎 <b>world</b>\r")},
        {"http://10.0.0.8", PageRewrite::PrivateHosts, QStringLiteral(" if a=b then hello\r欢迎 <b>world</b>\r")},
        // Unless the caller switches the rewrite off.
        {"http://192.168.1.5", PageRewrite::None, QStringLiteral("<% if a<>b then %>hello\r欢迎 <b>world</b>\r")},
        {"http://10.0.0.8", PageRewrite::None, QStringLiteral("<% if a<>b then %>hello\r欢迎 <b>world</b>\r")},
        // Other hosts keep the script; 110. is no private address.
        {"http://110.1.2.3", PageRewrite::PrivateHosts, QStringLiteral("<% if a<>b then %>hello\r欢迎 <b>world</b>\r")},
        {"http://shop.example.com", PageRewrite::PrivateHosts, QStringLiteral("<% if a<>b then %>hello\r欢迎 <b>world</b>\r")},
    };
    service.reply("/view/page.htm", page);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.site) + (c.rewrite == PageRewrite::None ? " without rewrite" : ""));
        App::Addressing.SiteUrl = QString::fromLatin1(c.site);
        // Longer than any result, so a file written without truncation would keep a visible tail.
        writeWork("an earlier page that is much longer than the new one, so that a rest would show");
        watchPointerWhileHeld("/view/page.htm");
        EXPECT_TRUE(GeneratorPages::DownloadPage(&window, service.url() + "/view/page.htm", workFile(), c.rewrite));
        expectHourglassOnlyDuringTheRequest();
        // The file is the GBK encoding of the text plus a final "\r\n" added on writing.
        EXPECT_EQ(workBytes(), Gbk::fromUnicode(c.expected) + "\r\n");
    }
    // The bytes themselves: 欢迎 is BB B6 D3 AD in GBK.
    EXPECT_EQ(workBytes(), QByteArray("<% if a<>b then %>hello\r\xBB\xB6\xD3\xAD <b>world</b>\r\r\n"));
}

// Each failure leaves the working file in place but empty, never the page before: an empty reply,
// a refused connection, an error status and a page that the rewrite reduces to nothing.
TEST_F(GeneratorPagesTest, AnEmptyOrFailedPageLeavesAnEmptyWorkingFile) {
    App::Addressing.SiteUrl = QStringLiteral("http://shop.example.com");
    service.reply("/view/empty.htm", QString());
    writeWork("<html>the page before</html>\r\n");
    EXPECT_FALSE(GeneratorPages::DownloadPage(&window, service.url() + "/view/empty.htm", workFile()));
    EXPECT_TRUE(QFile::exists(workFile()));
    EXPECT_TRUE(workBytes().isEmpty());

    writeWork("<html>the page before</html>\r\n");
    EXPECT_FALSE(GeneratorPages::DownloadPage(&window, deadAddress() + "/view/page.htm", workFile()));
    EXPECT_TRUE(workBytes().isEmpty());
    EXPECT_FALSE(pointerIsBusy());

    // An error page of the service is no page of the site.
    for (int status : {404, 500}) {
        SCOPED_TRACE(status);
        service.replyWithStatus("/view/missing.htm", status, QStringLiteral("<html>Not Found</html>"));
        writeWork("<html>the page before</html>\r\n");
        watchPointerWhileHeld("/view/missing.htm");
        EXPECT_FALSE(GeneratorPages::DownloadPage(&window, service.url() + "/view/missing.htm", workFile()));
        expectHourglassOnlyDuringTheRequest();
        EXPECT_TRUE(workBytes().isEmpty());
    }

    // Only the delimiters, on a private host: nothing is left to publish.
    App::Addressing.SiteUrl = QStringLiteral("http://192.168.0.2");
    service.reply("/view/script.htm", QStringLiteral("<%%>"));
    writeWork("<html>the page before</html>\r\n");
    // No rewrite argument is passed. "<%%>" comes out empty on this private host, so the default
    // strips the delimiters.
    EXPECT_FALSE(GeneratorPages::DownloadPage(&window, service.url() + "/view/script.htm", workFile()));
    EXPECT_TRUE(workBytes().isEmpty());
}

TEST_F(GeneratorPagesTest, APictureReplacesWhatTheWorkingFileHeld) {
    App::Addressing.SiteUrl = QStringLiteral("http://shop.example.com");
    // 2998 characters plus the "\r\n" added on writing give the 3000 bytes asserted below.
    service.reply("/view/big.htm", QString(2998, QLatin1Char('x')));
    ASSERT_TRUE(GeneratorPages::DownloadPage(&window, service.url() + "/view/big.htm", workFile()));
    ASSERT_EQ(workBytes().size(), 3000);

    const QByteArray picture = PictureBytes::gif(3, 100);
    ASSERT_EQ(picture.size(), 100);
    service.replyBytes("/view/logo.gif", picture);
    GeneratorPages::DownloadBinary(service.url() + "/view/logo.gif", workFile(), "logo.gif");
    // The 100-byte picture replaces the 3000-byte file exactly, so the binary download truncates
    // and leaves none of the longer content.
    EXPECT_EQ(workBytes(), picture);
}

// DownloadBinary reports failure by throwing: a TransferError when the transfer itself fails or
// gets an error status. Each failure empties the working file.
TEST_F(GeneratorPagesTest, AFailedPictureDownloadReachesTheCaller) {
    writeWork("earlier");
    EXPECT_THROW(GeneratorPages::DownloadBinary(deadAddress() + "/view/logo.gif", workFile(), "logo.gif"), TransferError);
    EXPECT_TRUE(workBytes().isEmpty());

    // An error status of the service, and an empty reply, are no picture either.
    for (int status : {404, 500}) {
        SCOPED_TRACE(status);
        service.replyWithStatus("/view/logo.gif", status, QStringLiteral("GIF89a"));
        writeWork("earlier");
        EXPECT_THROW(GeneratorPages::DownloadBinary(service.url() + "/view/logo.gif", workFile(), "logo.gif"), TransferError);
        EXPECT_TRUE(workBytes().isEmpty());
    }
    service.replyBytes("/view/logo.gif", QByteArray());
    writeWork("earlier");
    // TransferError is caught first, so the runtime_error handler only takes other kinds. An empty
    // reply that transferred fine must land there.
    try {
        GeneratorPages::DownloadBinary(service.url() + "/view/logo.gif", workFile(), "logo.gif");
        ADD_FAILURE() << "an empty picture was taken";
    } catch (const TransferError&) {
        ADD_FAILURE() << "the transfer itself completed";
    } catch (const std::runtime_error&) {
    }
    // Three requests: the two statuses and the empty reply. The call to the dead address never
    // reached the service.
    EXPECT_EQ(service.requestsTo("/view/logo.gif").size(), 3);
    EXPECT_TRUE(workBytes().isEmpty());

    // A working file that cannot be written fails as well.
    service.replyBytes("/view/logo.gif", PictureBytes::gif(1));
    // The folder's own path cannot be opened as a file, so writing fails with a runtime_error.
    const QString folderAsFile = folder.path();
    EXPECT_THROW(GeneratorPages::DownloadBinary(service.url() + "/view/logo.gif", folderAsFile, "logo.gif"), std::runtime_error);
}

// For png, jpg, jpeg and gif names the bytes must decode fully as some picture: cut files and bare
// magic bytes are refused, while a JPEG named ".png" passes. Other names are written as received.
TEST_F(GeneratorPagesTest, APictureOfAKindQtReadsMustBeOneAndAnyOtherFileIsTakenAsItCame) {
    const QByteArray page = Gbk::fromUnicode(QStringLiteral("<html><body>维护中，请稍后再来</body></html>"));
    struct Case {
        const char* name;
        QByteArray bytes;
        bool taken;
    };
    const Case cases[] = {
        {"logo.png", PictureBytes::png(1), true},
        {"photo.JPG", PictureBytes::jpeg(2), true},
        {"banner.jpeg", PictureBytes::jpeg(3, 40), true},
        {"button.gif", PictureBytes::gif(4), true},
        // The bytes decide what picture it is: a JPEG under a name ending ".png" is still one.
        {"other.png", PictureBytes::jpeg(5), true},
        {"logo.png", page, false},
        {"photo.jpg", page, false},
        {"button.gif", page, false},
        // Cut pictures, and bytes that only begin like one.
        {"half.png", PictureBytes::png(6, 32).left(60), false},
        {"half.jpg", PictureBytes::jpeg(7, 32).left(PictureBytes::jpeg(7, 32).size() / 2), false},
        {"end.jpg", PictureBytes::jpeg(8, 32).chopped(2), false},
        {"half.gif", PictureBytes::gif(9, 200).left(100), false},
        // A name that holds words of the HTTP library's messages is only a name.
        {"SSL_seal.png", page, false},
        {"fake.gif", QByteArray("GIF89a picture", 14), false},
        // Kinds without a reader here go up as they came.
        {"movie.swf", page, true},
        {"notes.txt", page, true},
        {"README", page, true},
    };
    // The readers the check needs are there (PNG built in, JPEG and GIF as plugins).
    for (const char* kind : {"png", "jpg", "jpeg", "gif"})
        EXPECT_TRUE(QImageReader::supportedImageFormats().contains(kind)) << kind;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        // Sent as a generic binary type, so only the bytes and the name can decide the kind.
        service.replyBytes("/view/" + name, c.bytes, "application/octet-stream");
        writeWork("earlier");
        try {
            GeneratorPages::DownloadBinary(service.url() + "/view/" + name, workFile(), name);
            EXPECT_TRUE(c.taken);
            EXPECT_EQ(workBytes(), c.bytes);
        } catch (const TransferError&) {
            ADD_FAILURE() << "the transfer itself completed";
        } catch (const std::runtime_error& e) {
            EXPECT_FALSE(c.taken);
            // FailureText turns the exception into the user's message, which names the file and
            // carries the fixed text checked below.
            const QString told = GeneratorPages::FailureText(e);
            EXPECT_TRUE(told.contains(name)) << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("不是可以显示的图片"))) << told.toStdString();
            // Nothing of it is left for an upload.
            EXPECT_TRUE(workBytes().isEmpty());
        }
    }
}

// Names with a leading dot, spaces, non-ASCII or several single dots pass. Empty, ".", "..", any
// slash or backslash, any ".." inside, and any control character, even a trailing newline, fail.
TEST_F(GeneratorPagesTest, PlainFileNames) {
    for (const char* good : {"index", "logo.gif", "a.b.c", "欢迎.htm", "my page.htm", ".htaccess", "a~b"})
        EXPECT_TRUE(GeneratorPages::IsPlainFileName(QString::fromUtf8(good))) << good;
    for (const char* bad : {"", ".", "a/b", "/a", "a\\b", "..", "../a", "a..b", "a\tb", "page\r\nDELE x", "logo.gif\n",
                            "\x01", "\x1f.gif"})
        EXPECT_FALSE(GeneratorPages::IsPlainFileName(QString::fromUtf8(bad))) << bad;
}

// Worked example: the GBK bytes of the first character, then "#", " ", "?" and "%" are escaped as
// %23, %20, %3F and %25, while "1" and ".gif" stay. A plain ASCII name passes unchanged, and only
// the end is checked, so the server prefix is free.
TEST(GeneratorAddressTest, AFileNameGoesAsItsGbkBytesPercentEncoded) {
    EXPECT_TRUE(GeneratorPages::Address("view/", "图#1 ?%.gif").endsWith("view/%CD%BC%231%20%3F%25.gif"));
    EXPECT_TRUE(GeneratorPages::Address("link/", "about.htm").endsWith("link/about.htm"));
}
