/*
 * Shows order lines in a KeyedListView. setLineColumns turns caption and twips pairs into columns,
 * hiding those of width 0. addLine appends a keyed row with a file icon, and texts, setTexts and
 * lines copy cell text in and out by column index.
 */
#include "orders/OrderLinesList.h"

#include "platform/Twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>

OrderLinesList::OrderLinesList(QWidget* parent) : KeyedListView(parent) {
    setObjectName(QStringLiteral("ListView1"));
    // The last column keeps the width it was given instead of stretching to fill the view.
    header()->setStretchLastSection(false);
}

void OrderLinesList::setLineColumns(const QList<Column>& columns) {
    QStringList captions;
    for (const Column& c : columns) captions << c.caption;
    setColumns(captions);
    for (int i = 0; i < columns.size(); ++i) {
        // A hidden column still holds its cells, so texts and lines return them.
        if (columns[i].twips == 0) setColumnHidden(i, true);
        else setColumnWidth(i, Twips::pixels(columns[i].twips));
    }
}

QTreeWidgetItem* OrderLinesList::addLine(const QString& key, const QStringList& texts) {
    QTreeWidgetItem* line = addItem(key, texts);
    line->setIcon(0, QApplication::style()->standardIcon(QStyle::SP_FileIcon)); // "Goku"
    return line;
}

QStringList OrderLinesList::texts(const QTreeWidgetItem* line) const {
    QStringList out;
    for (int i = 0; i < columnCount(); ++i) out << line->text(i);
    return out;
}

void OrderLinesList::setTexts(QTreeWidgetItem* line, const QStringList& texts) {
    // Stops at the shorter of the column count and the list: extra texts are dropped and columns
    // past the list keep their text.
    for (int i = 0; i < columnCount() && i < texts.size(); ++i) line->setText(i, texts[i]);
}

QList<QStringList> OrderLinesList::lines() const {
    QList<QStringList> out;
    for (int i = 0; i < count(); ++i) out << texts(itemAt(i));
    return out;
}
