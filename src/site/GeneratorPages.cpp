#include "site/GeneratorPages.h"
#include "core/net/TransferFailure.h"

#include "core/AppState.h"
#include "core/net/CellValue.h"
#include "core/net/GetHtml.h"
#include "core/net/ServerRequest.h"
#include "platform/BusyPointer.h"
#include "platform/Gbk.h"
#include "platform/HttpTransfer.h"
#include "platform/KeyedListView.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStringList>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace {

// A generated page as the site's host takes it.
QString preparePage(QString text, GeneratorPages::PageRewrite rewrite) {
    // A host in a private network runs the pages without a script engine: the delimiters go,
    // and the comparison "<>" is read as "=".
    const QString& site = App::Addressing.SiteUrl;
    if (rewrite == GeneratorPages::PageRewrite::PrivateHosts &&
        (site.contains(QLatin1String("http://10.")) || site.contains(QLatin1String("http://192.")))) {
        text.remove(QStringLiteral("<%"));
        text.remove(QStringLiteral("%>"));
        text.replace(QStringLiteral("<>"), QStringLiteral("="));
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    return GeneratorPages::NameInPages(text);
}

// A name or value as it goes into a generator address: the percent-encoded bytes of its GBK text.
// A text GBK cannot carry whole is marked instead, which the transfer refuses to send: the
// request fails rather than ask for a page with "?" in place of the character.
QString encoded(const QString& text) {
    if (Gbk::unencodableAt(text) >= 0) return QString(QChar(Gbk::UnsendableMark));
    return QString::fromLatin1(Gbk::fromUnicode(text).toPercentEncoding());
}

} // namespace

namespace GeneratorPages {

QString NameInPages(const QString& name) { return name.toLower(); }

QString Address(const QString& page) { return AddressUnder(App::Addressing.WebViewPath, page); }

QString AddressUnder(const QString& viewPath, const QString& page) { return App::Addressing.WebServerUrl + viewPath + page; }

QString Address(const QString& folder, const QString& name) {
    return AddressUnder(App::Addressing.WebViewPath, folder, name);
}

QString AddressUnder(const QString& viewPath, const QString& folder, const QString& name) {
    return AddressUnder(viewPath, folder + encoded(name));
}

QString GeneratorRequest(const QString& page, const Parameters& parameters) {
    return GeneratorRequestUnder(App::Addressing.WebViewPath, page, parameters);
}

QString GeneratorRequestUnder(const QString& viewPath, const QString& page, const Parameters& parameters) {
    QStringList pairs;
    for (const auto& [name, value] : parameters)
        pairs << name + QLatin1Char('=') + encoded(value);
    return AddressUnder(viewPath, page) + QLatin1Char('?') + pairs.join(QLatin1Char('&'));
}

bool IsPlainFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String(".."))) return false;
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.unicode() < 0x20 || c == QLatin1Char('/') || c == QLatin1Char('\\');
    });
}

ListLoad LoadPageNames(QObject* window, const QString& page, ReplyGrid& names, QString* failure) {
    BusyPointer busy(window);
    try {
        GetHtml html;
        ResponseText = html.GetUrl(App::Login.NetMode, Address(page));
        ResponseText = html.ParseResponse(ResponseText);
        // A list is a table, also an empty one: a page without one (an error page of the
        // service or of a front before it) says nothing of what there is to copy.
        if (ResponseText.isEmpty()) {
            if (failure) *failure = ReplyWithoutTable;
            return ListLoad::Unreadable;
        }
        const ReplyGrid read = html.GetARRAY(1);
        ReplyGrid kept(1);
        for (int row = 1; row <= read.rowBound(); ++row) {
            const QString name = read.at(1, row);
            if (IsPlainFileName(name)) kept.set(1, kept.addRow(), name);
        }
        names = kept;
        return names.rowBound() > 0 ? ListLoad::Rows : ListLoad::NoRows;
    } catch (const TransferError& e) {
        if (failure) *failure = FailureText(e);
        return ListLoad::TransferFailed;
    } catch (const std::exception& e) {
        if (failure) *failure = FailureText(e);
        return ListLoad::Unreadable;
    }
}

QString ListsNotReadText(const QStringList& missing) {
    return QStringLiteral("网站的网页和图片列表没有读到：\n") + missing.join(QLatin1Char('\n'));
}

bool LoadStyleList(QObject* window, KeyedListView* list, QString& styleKey) {
    return LoadKeyedList(window, QStringLiteral("style.asp"), list, styleKey);
}

bool LoadKeyedList(QObject* window, const QString& page, KeyedListView* list, QString& key) {
    const bool read = ServerRequest(window, Address(page), [list](GetHtml& html) {
        const QString key = CellValue::TrimBlanks(html.GetRowItem());
        const QString caption = CellValue::TrimBlanks(html.GetRowItem());
        list->addItem(key, {caption});
    });
    if (!read) return false;
    if (list->count() > 0) key = KeyedItems::key(list->itemAt(0));
    return true;
}

bool DownloadPage(QObject* window, const QString& address, const QString& filePath, PageRewrite rewrite,
                  QString* failure) {
    const auto failed = [failure](const QString& why) {
        if (failure) *failure = why;
        return false;
    };
    const QString unwritable = QStringLiteral("工作文件无法写入");
    BusyPointer busy(window);
    // The working file never keeps an earlier page or picture: whatever this download brings,
    // nothing else is uploaded under the page's name.
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return failed(unwritable);
    QString text;
    try {
        GetHtml html;
        text = preparePage(html.GetUrl(App::Login.NetMode, address, GetHtml::Decoding::WholePage), rewrite);
    } catch (const std::exception& e) {
        return failed(QStringLiteral("中心服务器没有送来页面：") + FailureText(e));
    }
    if (text.isEmpty()) return failed(QStringLiteral("中心服务器送来的页面是空的"));
    const QByteArray bytes = Gbk::fromUnicode(text) + QByteArrayLiteral("\r\n");
    if (file.write(bytes) != bytes.size() || !file.flush()) return failed(unwritable);
    return true;
}

QString FailureText(const std::exception& failure) {
    // DownloadBinary's own texts are already the user's words and pass through unchanged.
    return TransferFailureText(failure);
}

bool IsPictureOfItsKind(const QString& name, const QByteArray& bytes) {
    const QByteArray kind = QFileInfo(name).suffix().toLower().toLatin1();
    if (kind.isEmpty() || !QImageReader::supportedImageFormats().contains(kind)) return true;
    // Whatever the bytes hold (a JPEG under a name ending ".png" is still a picture), they must
    // decode as a picture.
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead() || reader.read().isNull()) return false;
    // The JPEG reader fills what a cut file lacks with grey: a whole one ends with its end
    // marker (blank bytes after it aside).
    if (bytes.startsWith("\xFF\xD8\xFF")) {
        qsizetype end = bytes.size();
        while (end > 0 && (bytes[end - 1] == '\0' || bytes[end - 1] == '\r' || bytes[end - 1] == '\n')) --end;
        return end >= 2 && bytes[end - 2] == char(0xFF) && bytes[end - 1] == char(0xD9);
    }
    return true;
}

void DownloadBinary(const QString& address, const QString& filePath, const QString& name) {
    // As for a page, the working file never keeps an earlier page or picture.
    QFile file(filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("工作文件无法写入");
    // A request object applies the access type and proxy of the settings to the control.
    { GetHtml html; }
    const QByteArray bytes = HttpTransfer::shared().OpenURL(address);
    if (bytes.isEmpty())
        throw std::runtime_error(QStringLiteral("中心服务器送来的图片 %1 是空的").arg(name).toStdString());
    if (!IsPictureOfItsKind(name, bytes))
        throw std::runtime_error(
            QStringLiteral("中心服务器送来的 %1 不是可以显示的图片（可能是一个出错的网页），没有上传").arg(name).toStdString());
    if (file.write(bytes) != bytes.size() || !file.flush()) throw std::runtime_error("工作文件无法写入");
}

} // namespace GeneratorPages
