#pragma once
#include "editor/SavePlan.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QRect>
#include <QString>

class GetHtml;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// An editor's field boxes, the control array txtFields(0 .. n-1) (a box without a number in
// the editor stays empty): one-line boxes with their labels, multi-line boxes that fill a page,
// hidden boxes; each box's text and its tag (a second value, such as the id of the name it
// shows). Any change of a box's text, typed or made by the program, is reported as an edit.
// A box can be made to hold a number: when the focus leaves it for another control of the
// window with a text that is not a number (an empty text is none), "必须是数值,请重新输入" shows
// and the focus stays. A save checks the same before it sends or stores anything
// (numbersValid), since a toolbar button saves without taking the focus; a box may let a save
// pass with an empty text, which its leaving still refuses.
class FieldBoxes : public QObject {
    Q_OBJECT
public:
    // The tag of box n, as a target of readCells.
    static constexpr int TagOf(int box) { return 1000 + box; }

    FieldBoxes(int count, QWidget* window);

    // A one-line box and, when a caption is given, its label (named `labelName`), placed in
    // twips on `page`.
    QLineEdit* addLine(int box, QWidget* page, const QRect& boxTwips, const QString& labelName = {},
                       const QString& label = {}, const QRect& labelTwips = {});
    // A multi-line box with a vertical scroll bar filling `page`; `label` names it in messages.
    QPlainTextEdit* addText(int box, QWidget* page, const QString& label);
    // A box the user never sees.
    QLineEdit* addHidden(int box, QWidget* page);

    QWidget* box(int box) const;
    int count() const { return static_cast<int>(boxes_.size()); }
    // Multi-line texts give their line breaks as CR LF, as the server's pages keep them.
    QString text(int box) const;
    void setText(int box, const QString& text);
    QString tag(int box) const;
    void setTag(int box, const QString& tag);
    // The tag of any box, also of a window that keeps its boxes without this class.
    static QString tagOf(const QWidget* box);
    static void setTagOf(QWidget* box, const QString& tag);
    // The text of any one-line or multi-line box, line breaks as text() gives them.
    static QString textOf(const QWidget* box);
    // Sets the text of any box (a one-line box, the text of an editable drop-down, a multi-line
    // box); the same text again changes nothing and reports no edit. Every box the program
    // fills is filled here: a one-line box then shows its text from the start.
    static void setTextOf(QWidget* box, const QString& text);
    QString label(int box) const;

    // The box's text as a value sent under `name`, with the box's label.
    SavePlan::Field field(const QString& name, int box) const;

    // Takes the next cells of a reply row into the boxes (or, for TagOf(n), box n's tag), in order.
    void readCells(GetHtml& html, const QList<int>& targets);
    // The same cells read without writing any box, each with its target: a reply that fails later
    // leaves the boxes as they were. putCells writes them.
    using Cells = QList<QPair<int, QString>>;
    static Cells takeCells(GetHtml& html, const QList<int>& targets);
    void putCells(const Cells& cells);

    // What a save makes of a number box left empty.
    enum class EmptyOnSave { Refused, Passes };
    void requireNumber(int box, EmptyOnSave empty = EmptyOnSave::Refused);
    // Whether every box made to hold a number holds one, as a save checks them (an empty box
    // passes where it was made to); when one does not, "必须是数值,请重新输入" shows and the focus
    // goes into that box.
    bool numbersValid() const;

signals:
    void edited();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void take(int box, QWidget* widget, const QString& label);

    QWidget* window_;
    QList<QWidget*> boxes_;
    QList<QString> labels_;
    QList<int> numeric_;
    QList<int> emptyPasses_; // number boxes a save takes empty
};
