#pragma once
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QSystemTrayIcon>

// The program's icon in the notification area. Its state (added or not, which picture, the tip)
// is kept here whether or not the desktop has a notification area; where there is none, nothing
// is shown and the state still changes as the program asks.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    enum Picture { Normal, Waiting };

    // The program's one icon.
    static TrayIcon& shared();

    void add(Picture picture, const QString& tip);
    void modify(Picture picture, const QString& tip);
    void remove();

    bool isAdded() const { return added_; }
    Picture picture() const { return picture_; }
    QString tip() const { return tip_; }
    // The icon on the desktop; null where no notification area exists or while not added.
    QSystemTrayIcon* systemIcon() const { return system_; }

    // The drawn pictures of the two states.
    static QIcon pictureIcon(Picture picture);

    // What a press of the left mouse button on the icon does: announces it.
    void pressLeftButton();

    // Removes the icon and forgets its state (tests).
    void reset();

signals:
    void leftButtonPressed();

private:
    explicit TrayIcon(QObject* parent);
    void apply();

    bool added_ = false;
    Picture picture_ = Normal;
    QString tip_;
    QPointer<QSystemTrayIcon> system_;
};
