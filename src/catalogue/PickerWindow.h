#pragma once
#include <QDialog>
#include <QPoint>

class QLabel;
class QPushButton;

// The frame every picker shares: a fixed window with a single border, a caption and no
// minimise, maximise or close box. It is left only through its buttons (or a double-click where
// the picker has one): Escape and a close asked for from outside do nothing. The buttons hide it;
// the caller reads the result and unloads it, or keeps it loaded with its list.
//
// Many window managers draw a close box on every window whatever the window asks for, so the
// picker draws its border and caption itself (the caption moves the window). Its controls stand
// on its client area of 5535 x 6915 twips (or the width the picker gives), placed in twips from
// the client area's corner (platform/Twips.h).
//
// A picker with a sizable border gets a wider border whose edges and corners the user drags to
// resize the window; nothing in the window moves or grows with it.
class PickerWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int ClientWidthTwips = 5535;
    static constexpr int ClientHeightTwips = 6915;
    static constexpr int CaptionTwips = 330;
    static constexpr int BorderPixels = 1;
    static constexpr int SizableBorderPixels = 4;

    enum class Border { Fixed, Sizable };

    // The area below the caption that the picker's controls stand on.
    QWidget* client() const { return client_; }
    // The caption bar ("Caption"), which shows the window's title.
    QLabel* caption() const { return caption_; }

protected:
    PickerWindow(const QString& caption, QWidget* owner);
    PickerWindow(const QString& caption, QWidget* owner, int clientWidthTwips, Border border);

    // A push button of 1170 x 375 twips at the given place, named for the callers' tests.
    QPushButton* addButton(const QString& name, const QString& caption, int leftTwips, int topTwips);
    // Centred on the screen, then raised by 855 twips.
    void placeRaisedOnScreen();
    // Centred in the main window's client area (on the screen where there is no main window).
    void placeInMainWindow();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The edges of a sizable border under a point of the window (none off the border).
    Qt::Edges edgesAt(const QPoint& at) const;

    Border border_ = Border::Fixed;
    int borderPixels_ = BorderPixels;
    QLabel* caption_ = nullptr;
    QWidget* client_ = nullptr;
    // Where the caption was pressed, from the window's corner, while it is dragged.
    QPoint dragOffset_;
    bool dragging_ = false;
    // The edges dragged while the user resizes the window, where the drag began, and the
    // window's geometry then.
    Qt::Edges resizing_;
    QPoint resizeFrom_;
    QRect resizeStart_;
};
