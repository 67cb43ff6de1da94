#pragma once
#include "core/AppState.h"
#include "core/WindowEnterprise.h"
#include "site/EnterpriseFields.h"

#include <QWidget>

#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QCloseEvent;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QToolButton;

// 企业信息: registers the enterprise with the active server while nobody is logged in (注册), or
// changes the registration of the enterprise logged in (保存), with its full registration data:
// two tabs of boxes, the introduction and a message from the user. The mode, and the enterprise
// it is about (WindowEnterprise: its id, user number, name and server), are fixed when the window
// loads: after a login as another enterprise the window sends nothing and opens no picture page,
// and asks to be opened again; while nobody is logged in (after a refused login) it does neither
// and asks for a login, after which it saves as before. A save
// that the server accepts posts the two long texts, keeps the local copies and the site's host
// settings, applies the settings and closes the window. When a long text's post does not go
// through, the box says the save failed and names the text not saved; the local copies are kept
// (the short fields reached the server) and the window stays open, changed, so that the next
// 保存 sends everything again. Any other outcome keeps the window open with its boxes for
// another try.
class FrmRegister_WEB : public QWidget {
    Q_OBJECT
public:
    explicit FrmRegister_WEB(QWidget* parent = nullptr);

    // The box of a save after a login as another enterprise since the window loaded.
    static const QString LoginChanged;
    // The box of a save while nobody is logged in, as the editors show it.
    static const QString NotLoggedIn;

    // Whether a box's text changed since the window loaded or last saved (the load's own filling
    // counts; a changed tag alone does not).
    bool isChanged() const { return changed_; }

    // Fills every box from the window's server; false when the registered data could not be read
    // whole (the boxes stay, and `failure` says why): the window then saves nothing.
    bool LoadEnterprise(QString* failure = nullptr);
    // The registration data as the boxes hold it.
    EnterpriseFields Fields() const;
    // The whole save: the registration request, then (once accepted) the posts of the
    // introduction and the user message, the box with the outcome, the local copies and the
    // site's host, the settings applied, and the window closed. True when accepted and both
    // posts went through. Sends nothing when the current enterprise is not the one the window
    // loaded: it shows NotLoggedIn while nobody is logged in, else LoginChanged; nor when the
    // window, opened to change a registration, could not read it (EnterpriseRegistration's
    // NotLoadedText).
    bool SaveEnterprise();

    QLabel* Image1;
    QTabBar* TabStrip1;
    std::array<QFrame*, 4> FraStep{};
    std::array<QLineEdit*, 9> TxtField0{};
    std::array<QLineEdit*, 10> TxtField1{};
    std::array<QPlainTextEdit*, 2> TxtField3{};
    QPushButton* Command1;   // 图片
    QToolButton* Command2;   // industry
    QToolButton* Command3;   // country
    QToolButton* Command4;   // province
    QToolButton* Command5;   // city
    QToolButton* Command6;   // hosting plan (hidden)
    QPushButton* cmdOK;      // 保存 / 注册
    QPushButton* cmdCancel;  // 退出

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildFirstTab();
    void buildSecondTab();
    QFrame* newFrame(int index, QWidget* area);

    void cmdOK_Click();
    void TabStrip1_Click(int index);
    void Command1_Click();
    void Command4_Click();
    // The posts of the introduction and the user message (texts as typed) of the enterprise
    // `qiyeId` after an accepted save, to the active server of `at`, with the hourglass on
    // `window` (none when it has closed), each waited for with events running; true when it went
    // through (the reply's text is not read).
    static bool PostEnterpriseIntro(QObject* window, const ServerAddressing& at, qint64 qiyeId, const QString& text);
    static bool PostEnterpriseMessage(QObject* window, const ServerAddressing& at, qint64 qiyeId, const QString& text);

    bool changed_ = false;
    // The registration the window changes was read whole (always so for a new registration):
    // only then may a save send the boxes as the enterprise's registration.
    bool loaded_ = true;
    // The enterprise the window loaded for (QiyeId 0: a new registration), or the one its own
    // registration made.
    WindowEnterprise enterprise_;
    // A save is under way (its posts wait for the transfer with events running).
    bool saving_ = false;
    // A close was asked for while the save waited.
    bool closePending_ = false;
};
