#include "platform/TrayIcon.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) {}

TrayIcon& TrayIcon::shared() {
    // Owned by the application object, so the desktop icon goes before the application does.
    static QPointer<TrayIcon> instance;
    if (!instance) instance = new TrayIcon(QCoreApplication::instance());
    return *instance;
}

QIcon TrayIcon::pictureIcon(Picture picture) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x20, 0x40, 0x20), 2));
    if (picture == Normal) {
        // A green leaf on a round ground.
        p.setBrush(QColor(0x3c, 0xa0, 0x3c));
        p.drawEllipse(QRectF(2, 2, 28, 28));
        p.setBrush(QColor(0xe8, 0xf4, 0xe0));
        p.drawEllipse(QRectF(10, 8, 12, 16));
    } else {
        // An hourglass on an amber ground.
        p.setBrush(QColor(0xe8, 0xa8, 0x20));
        p.drawEllipse(QRectF(2, 2, 28, 28));
        p.setBrush(Qt::white);
        const QPointF glass[] = {{10, 8}, {22, 8}, {16, 16}, {22, 24}, {10, 24}, {16, 16}};
        p.drawPolygon(glass, 6);
    }
    return QIcon(pixmap);
}

void TrayIcon::apply() {
    if (!added_) {
        if (system_) system_->hide();
        delete system_.data();
        return;
    }
    if (!system_ && QSystemTrayIcon::isSystemTrayAvailable()) {
        system_ = new QSystemTrayIcon(this);
        connect(system_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger) pressLeftButton();
        });
    }
    if (system_) {
        system_->setIcon(pictureIcon(picture_));
        system_->setToolTip(tip_);
        system_->show();
    }
}

void TrayIcon::add(Picture picture, const QString& tip) {
    added_ = true;
    picture_ = picture;
    tip_ = tip;
    apply();
}

void TrayIcon::modify(Picture picture, const QString& tip) {
    // Like the shell's modify operation, a change to an icon that is not there does nothing.
    if (!added_) return;
    picture_ = picture;
    tip_ = tip;
    apply();
}

void TrayIcon::remove() {
    added_ = false;
    apply();
}

void TrayIcon::pressLeftButton() { emit leftButtonPressed(); }

void TrayIcon::reset() {
    remove();
    picture_ = Normal;
    tip_.clear();
}
