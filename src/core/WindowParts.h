#pragma once
#include <QList>
#include <QString>
#include <QStyle>

class QCloseEvent;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// The parts that the program's small windows (login, settings, help, question, splash and the
// timed message) are made of, made one way for all of them.
namespace WindowParts {

// A fixed single border with a close box only (no minimise or maximise box), also inside the
// main window's client area, whose frame the window gets when it is loaded there.
void keepFixedSingleBorder(QWidget* window);

// A named picture: the style's standard picture of `picture` at `size` pixels.
QLabel* picture(const QString& name, QStyle::StandardPixmap picture, int size, Qt::Alignment alignment);

// A named label; with a place given in twips (left, top, width, height), placed there.
QLabel* label(QWidget* parent, const QString& name, const QString& text);
QLabel* label(QWidget* parent, const QString& name, const QString& text, int left, int top, int width, int height);

QPushButton* button(const QString& name, const QString& caption);
// A password box showing "*" for each character.
QLineEdit* passwordBox(const QString& name);

// The panel "Picture1" along the bottom of a window: `left` buttons at its left end, `right`
// buttons at its right end.
QWidget* buttonPanel(const QList<QPushButton*>& left, const QList<QPushButton*>& right);

// Lays out a window: its picture on the left, its content beside it, the button panel below.
void layOut(QWidget* window, QWidget* picture, QLayout* content, QWidget* buttons);

// Closes a window that the registry loaded, with its frame in the main window's client area.
void closeWindow(QWidget* window);

// Work under way in a loaded window that must not be broken off (a site build): while `why` is
// not empty the window says it instead of closing, and the program's exit shows it and goes no
// further. An empty text ends the work.
void setWorkUnderWay(QWidget* window, const QString& why);
QString workUnderWay(const QWidget* window);
// The text of the first loaded window with work under way; empty when there is none.
QString anyWorkUnderWay();
// A close of `window` while its work is under way: refused, with one box that says why (a close
// asked while that box is up is refused without another). False, and nothing done, when no work
// is under way.
bool refuseCloseDuringWork(QWidget* window, QCloseEvent* event);
// Lets the user's input, held while the work waited for a transfer, reach the program now, while
// the work is still under way: a close asked meanwhile (the window's 退出, the program's, the
// window manager's close) shows the work's box instead of closing. A window with such work
// calls it after its transfers, before it tells how the work ended.
void letHeldInputIn();

} // namespace WindowParts
