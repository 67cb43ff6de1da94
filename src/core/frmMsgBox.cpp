#include "core/frmMsgBox.h"

#include "core/AppInfo.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace {
constexpr int twips(int t) { return t / 15; }
}

frmMsgBox::frmMsgBox(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmMsgBox"));
    setWindowTitle(AppInfo::Title() + QStringLiteral("版本 ") + AppInfo::VersionText());
    setFixedSize(twips(5730), twips(3555));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(twips(240), twips(240), twips(480), twips(480));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(twips(480), twips(480)));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twips(960), twips(240), twips(3885), twips(630));
    Label1->setStyleSheet(QStringLiteral("color: red;"));
    Label1->setWordWrap(true);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twips(960), twips(960), twips(3885), twips(300));
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(twips(960), twips(1320), twips(3885), twips(300));

    // An etched separator: a grey line with a white line below it.
    auto* grey = new QFrame(this);
    grey->setGeometry(twips(120), twips(1800), twips(5370), 1);
    grey->setStyleSheet(QStringLiteral("background: grey;"));
    auto* white = new QFrame(this);
    white->setGeometry(twips(120), twips(1815), twips(5370), 1);
    white->setStyleSheet(QStringLiteral("background: white;"));

    LblUserName = new QLabel(this);
    LblUserName->setObjectName(QStringLiteral("LblUserName"));
    LblUserName->setGeometry(twips(240), twips(1980), twips(3600), twips(300));

    cmdOK = new QPushButton(QStringLiteral("确定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twips(4200), twips(2640), twips(1215), twips(375));
    cmdOK->setDefault(true); // Enter; QDialog closes on Escape by itself
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(Interval);
    connect(Timer1, &QTimer::timeout, this, &QDialog::accept);
    Timer1->start(); // the two seconds count from the load
}
