#pragma once
#include "core/net/FieldsQuery.h"

#include <QHash>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class KeyedListView;
class QStatusBar;
class QToolBar;
class QTreeWidgetItem;
class SplitterLayout;

// The frame of the two information views: the views that the active server configures listed
// on the left, the chosen view's rows in a grid on the right. The window only reads, always from
// the server that was active when it opened.
//
// Loading lists the views (one request; the view's values go into hidden columns of width 0).
// A click on a view takes its values, empties the grid of rows and columns, adds the view's
// columns from the column table, then the rows, whatever the columns gave; a second click on
// the same view reads it again. A failed request or read ends that step where it stands: what
// it added stays, and nothing is reported.
class ViewWindow : public QWidget {
    Q_OBJECT
public:
    // Where an item keeps the key of its picture in ImageList1.
    static constexpr int PictureRole = Qt::UserRole + 110;
    // The one picture of both lists.
    static inline const QString Picture = QStringLiteral("lt");

    QToolBar* Toolbar1 = nullptr;
    KeyedListView* ListView1 = nullptr;
    SplitterLayout* Splitter = nullptr;
    KeyedListView* ListView2 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QHash<QString, QIcon> ImageList1;

    // Fills ListView1 with the views; true when it ran to its end.
    bool LoadViewList();
    // Adds the columns of view `id` to ListView2, in the order of the reply; true when it ran to
    // its end.
    bool LoadViewColumns(qint64 id);

    QSize sizeHint() const override;

protected:
    // What sets the two windows apart.
    struct Description {
        QString name;        // object name, the class's
        QString caption;
        QString viewTable;   // "STABLE" of the view list
        QString viewFields;  // "STRDATA" of the view list: id, name, then the hidden values
        QString viewFilter;  // "STOTHER" of the view list; not sent when empty
        QString columnTable; // the table of the views' columns
    };
    ViewWindow(const Description& description, QWidget* parent);

    // A value of a view (the number of a hidden column, from 1) as its item holds it.
    static QString hiddenValue(const QTreeWidgetItem* view, int column);
    // A view's number value: a whole number from -32768 to 32767, blanks around it allowed.
    // None for any other text, which then leaves the grid without rows.
    static std::optional<qint16> ViewNumber(const QString& text);

    // Adds a row to the grid: its key (empty for none), its text and sub-items, the picture.
    // Raises DuplicateKeyError for a key the grid holds.
    QTreeWidgetItem* addGridRow(const QString& key, const QStringList& cells);

    // The base of the data pages of the server that was active when the window opened: its views,
    // their columns and their rows come from one database, also after the active server changed.
    const QString& ServerBase() const { return serverBase_; }

    // A click on a view: takes the view's values from its item, and reads the rows into the
    // grid once its columns are in place.
    virtual void TakeView(const QTreeWidgetItem* view) = 0;
    virtual void LoadRows() = 0;

private:
    QTreeWidgetItem* withPicture(QTreeWidgetItem* item) const;
    void ListView1_ItemClick(QTreeWidgetItem* view);
    int hiddenColumns() const;

    Description description_;
    QString serverBase_;
};
