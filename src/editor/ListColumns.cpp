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
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}
} // namespace ListColumns
