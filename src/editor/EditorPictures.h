#pragma once
#include <QIcon>
#include <QString>

class QToolButton;
class QTreeWidget;
class QWidget;
class QTreeWidgetItem;

// The pictures of the editors: a toolbar button's picture by its key ("Add" a new record,
// "Update" and "Save" save, "Exit" close, "Delete", "Print", "Refresh", "Ximu" the product
// catalogue, "Call" a message to the partner, "List" a list of orders), and a record row's
// picture by its tick (shown on the site, or not). Each comes from the desktop's icon theme,
// with Qt's standard picture where the theme has none.
namespace EditorPictures {
// An empty icon for a key it does not know.
QIcon button(const QString& key);
QIcon row(bool ticked);
// The next-page button and the picker buttons beside a box: an arrow down.
QIcon more();
// A small button with that picture, named `name`: the caption "2" in the Marlett font, which is
// an arrow down there.
QToolButton* moreButton(const QString& name, QWidget* parent);
// Gives the row the picture of its tick, unless it shows that one already.
void showTick(QTreeWidgetItem* row, bool ticked);
// Keeps the pictures of a list with check boxes following the ticks, by the user or the program.
void followTicks(QTreeWidget* view);
} // namespace EditorPictures
