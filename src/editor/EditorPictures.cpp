/*
 * Maps toolbar keys and tick states to themed icons with standard Qt fallbacks, builds the
 * arrow-down button, and keeps list rows' pictures in step with their check states. showTick keeps
 * the tick it last drew in a hidden item role and returns early when it matches. followTicks
 * connects itemChanged to showTick, so that guard also ends the itemChanged that the icon change
 * itself raises.
 */
#include "editor/EditorPictures.h"

#include "platform/Pictures.h"

#include <QFont>
#include <QToolButton>
#include <QTreeWidget>

namespace EditorPictures {
namespace {
// The tick a row's picture shows: the picture is set only when it changes, since setting an
// icon is itself an item change.
constexpr int ShownTickRole = Qt::UserRole + 110;
} // namespace

// Keys match exactly and case-sensitively; Update and Save share one picture.
QIcon button(const QString& key) {
    if (key == QLatin1String("Add")) return Pictures::themed("document-new", QStyle::SP_FileIcon);
    if (key == QLatin1String("Update") || key == QLatin1String("Save"))
        return Pictures::themed("document-save", QStyle::SP_DialogSaveButton);
    if (key == QLatin1String("Exit")) return Pictures::themed("application-exit", QStyle::SP_DialogCloseButton);
    if (key == QLatin1String("Delete")) return Pictures::themed("edit-delete", QStyle::SP_TrashIcon);
    if (key == QLatin1String("Print")) return Pictures::themed("document-print", QStyle::SP_FileDialogDetailedView);
    if (key == QLatin1String("Refresh")) return Pictures::themed("view-refresh", QStyle::SP_BrowserReload);
    if (key == QLatin1String("Ximu")) return Pictures::themed("folder-open", QStyle::SP_DirOpenIcon);
    if (key == QLatin1String("Call")) return Pictures::themed("mail-send", QStyle::SP_MessageBoxInformation);
    if (key == QLatin1String("List")) return Pictures::themed("x-office-spreadsheet", QStyle::SP_FileDialogListView);
    return {};
}

QIcon row(bool ticked) {
    return ticked ? Pictures::themed("emblem-default", QStyle::SP_DialogApplyButton)
                  : Pictures::themed("emblem-unreadable", QStyle::SP_DialogNoButton);
}

QIcon more() { return Pictures::themed("go-down", QStyle::SP_ArrowDown); }

QToolButton* moreButton(const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    // The caption stays set beside the icon; with the icon-only style only the picture is drawn.
    button->setText(QStringLiteral("2"));
    button->setFont(QFont(QStringLiteral("Marlett")));
    button->setIcon(more());
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

void showTick(QTreeWidgetItem* item, bool ticked) {
    if (!item) return;
    const QVariant shown = item->data(0, ShownTickRole);
    // An invalid role value means no picture was drawn yet, so the first call always sets one.
    if (shown.isValid() && shown.toBool() == ticked) return;
    item->setData(0, ShownTickRole, ticked);
    item->setIcon(0, row(ticked));
}
void followTicks(QTreeWidget* view) {
    QObject::connect(view, &QTreeWidget::itemChanged, view, [](QTreeWidgetItem* item, int column) {
        // Only column 0 carries the check box; changes in other columns are ignored.
        if (column == 0) showTick(item, item->checkState(0) == Qt::Checked);
    });
}
} // namespace EditorPictures
