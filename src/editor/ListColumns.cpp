#include "editor/ListColumns.h"

#include "platform/Twips.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace ListColumns {
void fit(QTreeWidget* list, const QList<int>& otherColumnsTwips) {
    QHeaderView* header = list->header();
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(Twips::pixels(300));
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (qsizetype i = 0; i < otherColumnsTwips.size(); ++i) {
        const int column = static_cast<int>(i) + 1;
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        list->setColumnWidth(column, std::max(Twips::pixels(otherColumnsTwips[i]), header->sectionSizeHint(column)));
    }
    // At the window's size the columns fit and no scroll bar shows; a list narrowed below the
    // columns' least widths scrolls sideways to its last column.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}
} // namespace ListColumns
