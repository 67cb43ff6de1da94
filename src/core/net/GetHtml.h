#pragma once
#include "core/net/ReplyGrid.h"
#include "core/net/ResponseBuffer.h"
#include "platform/HttpTransfer.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The one reply buffer that every request procedure of every window shares: a request stores
// its reply here, cuts it down to the first table, and reads it row by row, cell by cell.
extern ResponseBuffer ResponseText;

// The request object: a window creates one per request procedure. All traffic goes through the
// program's single HTTP transfer control.
class GetHtml {
public:
    // How a reply's "&lt;" and "&gt;" are decoded. A page used whole (a generator's page) is
    // decoded at once; a table reply is decoded cell by cell after the cell's tags are removed,
    // so a typed "<" or ">" inside a cell is text, not a tag.
    enum class Decoding { WholePage, TableCells };

    // Applies the access type and proxy of the settings to the transfer control.
    GetHtml();

    // Fetches an address synchronously as text, read in the character set the reply names in its
    // Content-Type or its own <meta> (GBK when it names none; see PageText). With isChoice other
    // than 1 returns an empty text without contacting the server. Raises TransferError when the
    // transfer fails.
    // A table reply is the default; a page used whole asks for Decoding::WholePage.
    QString GetUrl(int isChoice, const QString& strSql, Decoding decoding = Decoding::TableCells);

    // As GetUrl, the reply as bytes.
    QByteArray GetPic(int isChoice, const QString& strSql);

    // Waits (processing events) until the control is idle, then starts a form-encoded POST to
    // "http://" + strServer + strPath and returns at once with the transfer's outcome. The reply
    // is never read.
    std::shared_ptr<const HttpTransfer::Outcome> PostUrl(const QString& strServer, const QString& strPath, const QString& strData);

    // Cuts a table out of an outside page: from the anchor Guji, skips Wezh tables (the cut
    // starts inside the last one's opening tag), through the next "</table>". Empty when the
    // anchor is missing, fewer tables follow it, or no "</table>" closes the cut.
    QString ParseResponse2(const QString& Response, const QString& Guji, int Wezh);

    // The first table of a reply: from the first "<table" through the first "</table>" after it;
    // empty when there is no "<table". Raises RequestError when the table is not closed.
    ResponseBuffer ParseResponse(const ResponseBuffer& Response);

    // Reads every remaining row of ResponseText, xBOUND cells a row.
    ReplyGrid GetARRAY(int xBOUND);

    // The rest of Response from its first "<tr" on; empty when no row is left.
    ResponseBuffer GetRow(const ResponseBuffer& Response);

    // Takes the next cell from the front of ResponseText and returns its text. Raises
    // RequestError when no cell is left.
    QString GetRowItem();

    // Where the row after the one ResponseText begins with starts (in ResponseText's whole
    // text), or -1 when it is the last: a reader that has taken its cells past it has read a row
    // with fewer cells than it asked for.
    qsizetype NextRowStart() const;

    // The form body of a text as bytes, each blank as "+". Sends nothing.
    QByteArray PutUrl(const QString& cPostData);

    // Sends a body with the operation "PUT" and waits for the transfer to end.
    void PutHtml(const QString& strData, const QString& strUrl);

    static QString formHeader();

    // Processes events (the program's socket events held, as in every request's wait) while
    // `transferRuns` says that a transfer of the control still runs.
    static void waitWhile(const std::function<bool()>& transferRuns);
};
