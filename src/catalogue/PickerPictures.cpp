#include "catalogue/PickerPictures.h"

#include "platform/Pictures.h"

namespace PickerPictures {
namespace {
// What each key shows: a picture of the desktop's icon theme, or Qt's standard picture where
// the theme has none.
struct Picture {
    QString key;
    const char* themeName;
    QStyle::StandardPixmap fallback;
};
const QList<Picture>& all() {
    static const QList<Picture> pictures = {
        {QStringLiteral("Lebi"), "folder", QStyle::SP_DirIcon},                           // a category
        {QStringLiteral("Shxi"), "text-x-generic", QStyle::SP_FileIcon},                  // an entry of a list
        {QStringLiteral("Gohu"), "x-office-document", QStyle::SP_FileDialogDetailedView}, // an order
        {QStringLiteral("Ximu"), "package-x-generic", QStyle::SP_FileDialogContentsView}, // a product
        {QStringLiteral("Goku"), "x-office-spreadsheet", QStyle::SP_FileDialogListView},  // a stock list
        {QStringLiteral("Qyxx"), "x-office-address-book", QStyle::SP_DirHomeIcon},        // an enterprise
        {QStringLiteral("Cyxx"), "avatar-default", QStyle::SP_DesktopIcon},               // a person
        {QStringLiteral("lt"), "text-x-generic", QStyle::SP_FileIcon},                    // any other row
    };
    return pictures;
}
} // namespace

QStringList keys() {
    QStringList list;
    for (const Picture& p : all()) list << p.key;
    return list;
}

QIcon picture(const QString& key) {
    for (const Picture& p : all())
        if (p.key == key) return Pictures::themed(p.themeName, p.fallback);
    return {};
}

void setPicture(QTreeWidgetItem* item, const QString& key) {
    item->setIcon(0, picture(key));
    item->setData(0, PictureKeyRole, key);
}

QString pictureKey(const QTreeWidgetItem* item) {
    return item ? item->data(0, PictureKeyRole).toString() : QString();
}
} // namespace PickerPictures
