#pragma once
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>

// The pictures of the pickers' lists and trees, by key: "Lebi" (a category), "Shxi" (a list
// row), "Gohu", "Ximu", "Goku", "Qyxx", "Cyxx" and "lt", in that order, each a picture of the
// desktop's icon theme that shows what the row is. An item remembers the key of the picture it
// shows.
namespace PickerPictures {
constexpr int PictureKeyRole = Qt::UserRole + 102;

QStringList keys();
// An empty icon for a key that is not in the list.
QIcon picture(const QString& key);
void setPicture(QTreeWidgetItem* item, const QString& key);
QString pictureKey(const QTreeWidgetItem* item);
} // namespace PickerPictures
