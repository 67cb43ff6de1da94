#include "core/frmSplash.h"

#include "core/AppInfo.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int twips(int t) { return t / 15; }
}

frmSplash::frmSplash(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::Tool);
    setFixedSize(twips(5880), twips(3345));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    auto label = [this](const QString& name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->setAttribute(Qt::WA_TransparentForMouseEvents); // a press on a label is a press on the window
        return l;
    };
    Label1 = label(QStringLiteral("Label1"), QStringLiteral("禾木云集"));
    Label1->setStyleSheet(QStringLiteral("color: green;"));
    Label1->setFont(QFont(QStringLiteral("华文隶书"), 18));
    Label1->setGeometry(twips(360), twips(300), twips(3000), twips(540));

    // Set as the window loads: the title and the version.
    lblProductName = label(QStringLiteral("lblProductName"), AppInfo::Title());
    lblProductName->setStyleSheet(QStringLiteral("color: black;"));
    lblProductName->setFont(QFont(QStringLiteral("华文彩云"), 21.75));
    lblProductName->move(twips(600), twips(1000));
    lblProductName->adjustSize();

    lblVersion = label(QStringLiteral("lblVersion"), QStringLiteral("版本 ") + AppInfo::VersionText());
    lblVersion->setGeometry(twips(3600), twips(1900), twips(2000), twips(300));

    lblPlatform = label(QStringLiteral("lblPlatform"), QStringLiteral("windows 9X/windows NT"));
    lblPlatform->setStyleSheet(QStringLiteral("color: black;"));
    lblPlatform->setAlignment(Qt::AlignRight);
    lblPlatform->adjustSize();
    lblPlatform->move(width() - lblPlatform->width() - twips(300), twips(2250));

    lblCompany = label(QStringLiteral("lblCompany"), QStringLiteral("禾木云集网上商店开发组"));
    lblCompany->setGeometry(twips(360), twips(2800), twips(5200), twips(300));
}

void frmSplash::paintEvent(QPaintEvent*) {
    // The fixed background picture: a green band across the top behind the name.
    QPainter painter(this);
    QLinearGradient band(0, 0, width(), 0);
    band.setColorAt(0, QColor(0xE8, 0xF5, 0xE9));
    band.setColorAt(1, Qt::white);
    painter.fillRect(QRect(0, 0, width(), height() / 2), band);
}

void frmSplash::mousePressEvent(QMouseEvent*) { close(); }

void frmSplash::keyPressEvent(QKeyEvent* event) { event->accept(); }
