#pragma once
#include <QList>
#include <QObject>
#include <QString>

// A row of "template.asp": a key, the caption of a template, and the address of its sample page.
struct TemplateRow {
    QString key;
    QString caption;
    QString address;

    // Fetches the list; every cell is trimmed of blanks. A reply without a table gives no rows.
    static bool Request(QObject* window, const QString& address, QList<TemplateRow>& rows);
};
