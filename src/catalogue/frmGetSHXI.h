#pragma once
#include "catalogue/PickerWindow.h"

#include <optional>

class KeyedListView;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;

// The attribute picker "其它属性": one row per attribute of a scope (0 goods, 1 services), with
// a value the user types beside each name. One instance serves every caller and keeps its rows
// while it stays loaded, with the data pages they were read from (an editor's: a value is the
// value of an attribute of the editor's own server). The values go in and come back as one
// ShxiValues text in the tag:
// - the caller loads the window, makes sure it holds the attributes of its scope (GetSHXI; a
//   list that did not arrive whole is not shown, since 确认 would write one value per row),
//   sets the tag to the item's attribute text and shows it modally;
// - showing puts piece k of the tag into row k; rows the tag has no piece for show nothing;
// - 确认 writes every row's value into the tag and hides the window, 取消 empties the tag and
//   hides it. An empty tag afterwards means no change.
// A click in the column "内容" with the left button opens an editor over the value; it writes
// the value back when it loses the focus, when the list is pressed again or when a button is
// clicked.
class frmGetSHXI : public PickerWindow {
    Q_OBJECT
public:
    explicit frmGetSHXI(QWidget* owner = nullptr);

    // Appends the attributes of the scope, read from `dataPages`, to the list. A list that holds
    // the other scope's attributes, or attributes of other data pages, is emptied first, so an
    // item is never edited against the wrong attributes. An attribute listed before this read
    // ends the filling (it and the rows after it are not added). True when the list holds the
    // scope's attributes; false when the reply did not arrive whole (a failed request, a row cut
    // short, an attribute named twice): the list is then emptied and holds no scope, and
    // `failure` (when given) receives the reason in the user's words.
    bool GetSHXI(qint16 scope, const QString& dataPages, QString* failure = nullptr);
    // Whether the list holds rows, of this scope, read from `dataPages`.
    bool holdsScope(qint16 scope, const QString& dataPages) const;
    // Empties a list that holds rows read from other data pages than `dataPages`: none are
    // attributes of that server.
    void keepOnlyRowsOf(const QString& dataPages);

    QString tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillShxiValues();
    void openEditor();
    void closeEditor();
    void confirm();
    void cancel();

    KeyedListView* ListView1;
    QLineEdit* txtSelect;
    QPushButton* commandC;
    QPushButton* commandT;
    QString tag_;
    std::optional<qint16> scope_;
    QString dataPages_; // where the rows were read
    // The row under the last mouse press on the list (or none), and the row the editor
    // writes its text back to.
    QTreeWidgetItem* pressed_ = nullptr;
    QTreeWidgetItem* target_ = nullptr;
    bool editing_ = false;
};
