#pragma once
#include "core/net/ReplyGrid.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <utility>

class KeyedListView;
class QObject;

// What the central service's generator folder ("/view/") offers a site build: the lists of page
// and picture names, the site styles, and the generated pages and pictures themselves, fetched
// into the working file one at a time. Every request shows the hourglass on the window given.
namespace GeneratorPages {

// The address of a page of the generator folder: WebServerUrl + WebViewPath + page.
QString Address(const QString& page);
// The same under another path of the service than WebViewPath: WebServerUrl + viewPath + page.
QString AddressUnder(const QString& viewPath, const QString& page);
// The address of a file of the generator folder's sub-folder `folder` ("view/", "link/",
// "tefa/"): its name goes as the percent-encoded bytes of its GBK text, like a parameter's value,
// so that a name with "#", "?", "%", blanks or Chinese still names the file.
QString Address(const QString& folder, const QString& name);
QString AddressUnder(const QString& viewPath, const QString& folder, const QString& name);

// A request to a generator page: Address(page) + "?" + the parameters in the order given, as
// name=value joined by "&". Every value goes as the percent-encoded bytes of its GBK text, so
// that "&", "#", "%", blanks and Chinese reach the generator whole.
using Parameters = QList<std::pair<QString, QString>>;
QString GeneratorRequest(const QString& page, const Parameters& parameters);
QString GeneratorRequestUnder(const QString& viewPath, const QString& page, const Parameters& parameters);

// Whether a name from a list can name a file of the site: not empty, not ".", without "/", "\"
// or "..", and without control characters (below U+0020), so that no entry reaches outside the
// working file or the site's folder, nor breaks the FTP command or the address it goes into.
bool IsPlainFileName(const QString& name);

// How a list request ended.
enum class ListLoad {
    Rows,           // the list holds the reply's rows, at least one
    NoRows,         // the reply is a table without rows: the list is empty
    Unreadable,     // the reply could not be read (no table, a table not closed): the list is
                    // as it was
    TransferFailed, // the request did not complete (or the service answered an error status):
                    // the list is as it was
};

// Fills `names` with cell 1 of every row of the page's first table ("link.asp", "tefa.asp",
// "images.asp"), as a grid of one column; rows whose name is not a plain file name are left
// out. When the list could not be read, `failure` (when given) says why in the user's words.
ListLoad LoadPageNames(QObject* window, const QString& page, ReplyGrid& names, QString* failure = nullptr);
// The first lines of a box about page-name lists not read, "page：reason" each.
QString ListsNotReadText(const QStringList& missing);

// Appends an item per row of "style.asp" to `list` (key cell 1, text cell 2, both trimmed of
// blanks); when it has read every row, `styleKey` becomes the key of the list's first item.
// False when the request fails or a row's key is already listed: the items added so far stay
// and `styleKey` keeps its value.
bool LoadStyleList(QObject* window, KeyedListView* list, QString& styleKey);
// The same for any list page of that form ("style.htm", "class.htm"): `key` becomes the key of
// the list's first item once every row is read.
bool LoadKeyedList(QObject* window, const QString& page, KeyedListView* list, QString& key);

// The name under which a generated page names a file of the site (the logo, a picture, a page):
// a generated page is lower-cased whole (see DownloadPage), its links included, so the file goes
// onto the host under the lower-cased name; a host that tells case apart serves it then.
QString NameInPages(const QString& name);

// Whether a downloaded page is rewritten for a host in a private network (see DownloadPage).
enum class PageRewrite { PrivateHosts, None };

// Fetches a generated page and writes it into `filePath` as the site expects it: on a host in a
// private network (an address beginning "10." or "192."), unless `rewrite` is None, without the
// script delimiters "<%" and "%>" and with "<>" read as "=", line breaks as a single carriage return, in lower case, in
// GBK, ended by a carriage return and line feed. The file is emptied first; true when it now
// holds the page, false when the reply was empty or the transfer (also an error status of the
// service) or the file failed; then `failure`, when given, says why in the user's words (never
// with the address).
bool DownloadPage(QObject* window, const QString& address, const QString& filePath,
                  PageRewrite rewrite = PageRewrite::PrivateHosts, QString* failure = nullptr);

// What a failed request to the central service (a TransferError, or a picture's failure of
// DownloadBinary) means, in the user's words; never with the address.
QString FailureText(const std::exception& failure);

// Fetches the picture `name` and makes its bytes the whole content of `filePath`, which is
// emptied first. Raises TransferError when the transfer fails (also on an error status of the
// service), and std::runtime_error when the reply is empty (no picture is), when the name is of
// a kind of picture the program can read (PNG, JPEG, GIF, ...) and the bytes are no such picture
// (a front's page in its place), or when the file cannot be written; its text (UTF-8) is then
// the reason in the user's words, naming the picture. A file of a kind the program has no reader
// for is taken as it came.
void DownloadBinary(const QString& address, const QString& filePath, const QString& name);

// Whether `bytes` can stand as the file `name`: true unless the name's extension is of a kind of
// picture the program reads and the bytes are no picture it can read.
bool IsPictureOfItsKind(const QString& name, const QByteArray& bytes);

} // namespace GeneratorPages
