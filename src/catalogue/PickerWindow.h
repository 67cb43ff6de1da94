#pragma once
#include <QDialog>

class QPushButton;

// The frame every picker shares: a fixed window of 5535 x 6915 twips with a single border and
// no minimise, maximise or close box (sizes and places in twips: platform/Twips.h). It is left only through its buttons (or a double-click
// where the picker has one): Escape and the window manager's close do nothing. The buttons
// hide it; the caller reads the result and unloads it, or keeps it loaded with its list.
class PickerWindow : public QDialog {
    Q_OBJECT
protected:
    PickerWindow(const QString& caption, QWidget* owner);

    // A push button of 1170 x 375 twips at the given place, named for the callers' tests.
    QPushButton* addButton(const QString& name, const QString& caption, int leftTwips, int topTwips);
    // Centred on the screen, then raised by 855 twips.
    void placeRaisedOnScreen();

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
