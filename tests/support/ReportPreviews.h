#pragma once
#include <QApplication>
#include <QList>
#include <QPointer>
#include <QPrintPreviewDialog>

// The report previews a test left open, closed and deleted (a preview owns windows of its own,
// which go with it).
inline void closeReportPreviews() {
    QList<QPointer<QPrintPreviewDialog>> previews;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<QPrintPreviewDialog*>(top)) previews.append(preview);
    for (const QPointer<QPrintPreviewDialog>& preview : previews) delete preview.data();
}
