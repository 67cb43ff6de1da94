/*
 * Builds a fixed-size white window with a green-to-white band across its upper half. Five labels
 * sit over it: the name, the product title, the version, the platform and the group. The labels
 * let mouse presses through, so a press anywhere reaches mousePressEvent, which closes the window.
 * Key presses are accepted and dropped.
 */
#include "core/frmSplash.h"

#include "core/AppInfo.h"
#include "core/WindowParts.h"
#include "platform/Twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

frmSplash::frmSplash(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmSplash"));
    // CustomizeWindowHint without a title hint leaves the window with no title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::Tool);
    setFixedSize(Twips::size(5880, 3345));
    // The white window colour fills the background before paintEvent draws the band over it.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    auto label = [this](const QString& name, const QString& text) {
        QLabel* l = WindowParts::label(this, name, text);
        // Lets the painted band show through behind each label.
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->setAttribute(Qt::WA_TransparentForMouseEvents); // a press on a label is a press on the window
        return l;
    };
    Label1 = label(QStringLiteral("Label1"), QStringLiteral("禾木云集"));
    Label1->setStyleSheet(QStringLiteral("color: green;"));
    Label1->setFont(QFont(QStringLiteral("华文隶书"), 18));
    Label1->setGeometry(Twips::rect(360, 300, 3000, 540));

    // Set as the window loads: the title and the version.
    lblProductName = label(QStringLiteral("lblProductName"), AppInfo::Title());
    lblProductName->setStyleSheet(QStringLiteral("color: black;"));
    lblProductName->setFont(QFont(QStringLiteral("华文彩云"), 21.75));
    lblProductName->move(Twips::point(600, 1000));
    // Sized after the font is set, so the label fits the title text, whatever its length.
    lblProductName->adjustSize();

    lblVersion = label(QStringLiteral("lblVersion"), QStringLiteral("版本 ") + AppInfo::VersionText());
    lblVersion->setGeometry(Twips::rect(3600, 1900, 2000, 300));

    lblPlatform = label(QStringLiteral("lblPlatform"), QStringLiteral("windows 9X/windows NT"));
    lblPlatform->setStyleSheet(QStringLiteral("color: black;"));
    lblPlatform->setAlignment(Qt::AlignRight);
    lblPlatform->adjustSize();
    // adjustSize first so the width is known: the right edge then sits 300 twips inside the
    // window's right edge, whatever the text's length.
    lblPlatform->move(width() - lblPlatform->width() - Twips::pixels(300), Twips::pixels(2250));

    lblCompany = label(QStringLiteral("lblCompany"), QStringLiteral("禾木云集网上商店开发组"));
    lblCompany->setGeometry(Twips::rect(360, 2800, 5200, 300));
}

void frmSplash::paintEvent(QPaintEvent*) {
    // The fixed background picture: a green band across the top behind the name.
    QPainter painter(this);
    QLinearGradient band(0, 0, width(), 0);
    band.setColorAt(0, QColor(0xE8, 0xF5, 0xE9));
    band.setColorAt(1, Qt::white);
    // height() / 2: the band covers only the upper half, from left to right.
    painter.fillRect(QRect(0, 0, width(), height() / 2), band);
}

void frmSplash::mousePressEvent(QMouseEvent*) { close(); }

// Accepting the event keeps keys from passing to the parent.
void frmSplash::keyPressEvent(QKeyEvent* event) { event->accept(); }
