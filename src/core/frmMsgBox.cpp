/*
 * Builds the self-closing message dialog: an information icon, three labels and a user-name label
 * at fixed positions, an OK button and a single-shot timer. The button and the timer both end the
 * dialog through accept, so a caller gets the same result whether the user answered or the time
 * ran out. The labels start empty; nothing in the constructor fills them.
 */
#include "core/frmMsgBox.h"

#include "core/AppInfo.h"
#include "core/WindowParts.h"
#include "platform/Twips.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

frmMsgBox::frmMsgBox(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmMsgBox"));
    // The title joins the program title, the word for version and the version text.
    setWindowTitle(AppInfo::Title() + QStringLiteral("版本 ") + AppInfo::VersionText());
    setFixedSize(Twips::size(5730, 3555));

    Image1 = WindowParts::picture(QStringLiteral("Image1"), QStyle::SP_MessageBoxInformation, Twips::pixels(480),
                                  Qt::AlignCenter);
    Image1->setParent(this);
    Image1->setGeometry(Twips::rect(240, 240, 480, 480));

    Label1 = WindowParts::label(this, QStringLiteral("Label1"), {}, 960, 240, 3885, 630);
    // Label1 is the red line that wraps; the other labels hold one line each.
    Label1->setStyleSheet(QStringLiteral("color: red;"));
    Label1->setWordWrap(true);
    Label2 = WindowParts::label(this, QStringLiteral("Label2"), {}, 960, 960, 3885, 300);
    Label3 = WindowParts::label(this, QStringLiteral("Label3"), {}, 960, 1320, 3885, 300);

    // An etched separator: a grey line with a white line below it.
    auto* grey = new QFrame(this);
    // Both lines are one pixel high; the white one starts 15 Twips units lower, so together they
    // read as one etched rule.
    grey->setGeometry(Twips::pixels(120), Twips::pixels(1800), Twips::pixels(5370), 1);
    grey->setStyleSheet(QStringLiteral("background: grey;"));
    auto* white = new QFrame(this);
    white->setGeometry(Twips::pixels(120), Twips::pixels(1815), Twips::pixels(5370), 1);
    white->setStyleSheet(QStringLiteral("background: white;"));

    LblUserName = WindowParts::label(this, QStringLiteral("LblUserName"), {}, 240, 1980, 3600, 300);

    cmdOK = WindowParts::button(QStringLiteral("cmdOK"), QStringLiteral("确定"));
    cmdOK->setParent(this);
    cmdOK->setGeometry(Twips::rect(4200, 2640, 1215, 375));
    cmdOK->setDefault(true); // Enter; QDialog closes on Escape by itself
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Single shot: the timer fires once, and the dialog ends on that first timeout.
    Timer1->setSingleShot(true);
    Timer1->setInterval(Interval);
    connect(Timer1, &QTimer::timeout, this, &QDialog::accept);
    Timer1->start(); // the two seconds count from the load
}
