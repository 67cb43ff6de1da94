#pragma once
#include <QString>

// The login a window was opened under: the enterprise's id on the server (QiyeId) and in the
// local login table (LocalQiyeId). A window that shows and writes one enterprise's records
// writes them only while that login holds: after a login as another enterprise, or a refused
// login that left nobody logged in, it sends and stores nothing, and the user is told why.
// An enterprise logged in without a local login row of its own (LocalQiyeId 0) may get one while
// the window is open (its first local save, or its registration, writes it): that login still
// holds.
class LoginAtOpening {
public:
    // The login as it is now.
    LoginAtOpening();
    // The login of the enterprise `qiyeId` with the local id `localQiyeId` (0: none known).
    LoginAtOpening(qint64 qiyeId, qint64 localQiyeId);

    // "登录已经改变！请关闭本窗口后重新打开！"
    static QString changedMessage();
    // The box of a save while nobody is logged in.
    static QString nobodyMessage();

    qint64 qiyeId() const { return qiyeId_; }

    // Whether the login is still the one the window was opened under.
    bool holds() const;
    // holds(); when it does not, the box says why: nobody is logged in now, or another
    // enterprise is.
    bool confirm() const;

private:
    qint64 qiyeId_ = 0;
    qint64 localQiyeId_ = 0;
};
