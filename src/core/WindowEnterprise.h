#pragma once
#include "core/AppState.h"

#include <QString>

// The enterprise a window works for, taken once when the window opens: its id on the server
// (QiyeId), its user number, its name, its id in the local login table (LocalQiyeId) and the
// server addressing of that login. A window that writes, uploads, keeps per-user flags or prints
// for an enterprise hands this object to every request, local write, flag and document it makes,
// and checks it before each action: a login that comes while the window waits (or between two of
// its actions) never makes the window work for another enterprise than the one it shows.
//
// The check: the window's actions go on only while the enterprise logged in is still the window's.
// After a login as another enterprise, or a refused login that left nobody logged in, they are
// refused and the user is told why; once the window's enterprise has logged in again they go on.
// An enterprise logged in without a local login row of its own (LocalQiyeId 0) may get one while
// the window is open (its first local save, or its registration, writes it), and a later login
// of it then finds that row: it is still the window's enterprise. A window opened with a local
// login row works only under that row.
//
// The addressing: a window reads and writes on the server and in the folder of the login it was
// opened for. Every request it makes (its lists and their next pages, a record's fields, saves,
// long-text posts, deletes, the picture pages it opens) takes its address from here, never from
// the addressing as it stands: a later change of the active server (a login on another server,
// the enterprise window's save) or another enterprise's login on a host with a folder per user
// leaves the window on the database its rows came from, so a row is always written back where it
// was read. A window opened from another (an order from its list) takes the opener's enterprise
// and addressing.
class WindowEnterprise {
public:
    // The enterprise logged in now, with the addressing as it stands.
    WindowEnterprise();
    // The enterprise of a login state, under `addressing`.
    WindowEnterprise(const LoginState& login, const ServerAddressing& addressing);

    // "登录已经改变！请关闭本窗口后重新打开！"
    static QString changedMessage();
    // "尚未登录！请登录后再保存！": an action while nobody is logged in.
    static QString nobodyMessage();

    qint64 qiyeId() const { return qiyeId_; }
    const QString& userNo() const { return userNo_; }
    const QString& qiyeName() const { return qiyeName_; }
    // The id in the local login table; for an enterprise that had none when the window opened,
    // the row it has now (written for it since, or found by a later login of it) while it is the
    // one logged in, else 0.
    qint64 localQiyeId() const;
    const ServerAddressing& addressing() const { return addressing_; }
    // The data pages of the window's active server: ActiveServerUrl + LinkPath.
    QString dataPages() const { return addressing_.ActiveServerUrl + addressing_.LinkPath; }
    // The database the ids of the window's active server belong to (ServerDatabase): the one
    // its local rows that hold such an id are written, found and uploaded under.
    QString database() const;
    // The data pages on the enterprise's own host: SiteUrl + SiteLinkFolder.
    QString sitePages() const { return addressing_.SiteUrl + addressing_.SiteLinkFolder; }
    // The picture page of a record of `table` on the window's active server:
    // dataPages() + "image.asp?stable=" + table + "&id=" + id.
    QString picturePage(const QString& table, qint64 id) const;
    // Whether a window of `other` works for the same enterprise on the same data pages: an
    // editor open for another enterprise, or for another server or folder, is not one that a
    // window of `other` may bring forward for its own rows.
    bool sameAs(const WindowEnterprise& other) const;

    // Whether the enterprise logged in now is still the window's.
    bool holds() const;
    // holds(); when it does not, a box says why: nobody is logged in now, or another enterprise is.
    bool confirm() const;

    // A per-user flag of the enterprise's user number (the settings section named after it);
    // empty when the window's enterprise has no user number.
    QString flag(const QString& key) const;
    // Stores such a flag; nothing without a user number.
    void setFlag(const QString& key, const QString& value) const;

private:
    qint64 qiyeId_ = 0;
    QString userNo_;
    QString qiyeName_;
    qint64 localQiyeId_ = 0;
    ServerAddressing addressing_;
};
