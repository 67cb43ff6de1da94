#pragma once
#include "core/net/ReplyGrid.h"

#include <QString>

class KeyedListView;
class QObject;

// What the central service's generator folder ("/view/") offers a site build: the lists of page
// and picture names, the site styles, and the generated pages and pictures themselves, fetched
// into the working file one at a time. Every request shows the hourglass on the window given.
namespace GeneratorPages {

// The address of a page of the generator folder: WebServerUrl + WebViewPath + page.
QString Address(const QString& page);

// Whether a name from a list can name a file of the site: not empty, and without "/", "\" or
// "..", so that no entry reaches outside the working file or the site's folder.
bool IsPlainFileName(const QString& name);

// Fills `names` with cell 1 of every row of the page's first table ("link.asp", "tefa.asp",
// "images.asp"), as a grid of one column; rows whose name is not a plain file name are left
// out. True when the list has a row. A reply without a table empties the list; a request that
// fails before the list is read leaves it as it was.
bool LoadPageNames(QObject* window, const QString& page, ReplyGrid& names);

// Appends an item per row of "style.asp" to `list` (key cell 1, text cell 2, both trimmed of
// blanks); when it has read every row, `styleKey` becomes the key of the list's first item.
// False when the request fails or a row's key is already listed: the items added so far stay
// and `styleKey` keeps its value.
bool LoadStyleList(QObject* window, KeyedListView* list, QString& styleKey);

// Fetches a generated page and writes it into `filePath` as the site expects it: on a host in a
// private network (an address beginning "10." or "192.") without the script delimiters "<%" and
// "%>" and with "<>" read as "=", line breaks as a single carriage return, in lower case, in
// GBK, ended by a carriage return and line feed. The file is emptied first; true when it now
// holds the page, false when the reply was empty or the transfer or the file failed.
bool DownloadPage(QObject* window, const QString& address, const QString& filePath);

// Fetches a picture and makes its bytes the whole content of `filePath`. Raises TransferError
// when the transfer fails and std::runtime_error when the file cannot be written.
void DownloadBinary(const QString& address, const QString& filePath);

} // namespace GeneratorPages
