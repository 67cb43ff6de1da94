#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

// The report previews a test left open, closed and deleted (a preview owns windows of its own,
// which go with it).
inline void closeReportPreviews() {
    QList<QPointer<QPrintPreviewDialog>> previews;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<QPrintPreviewDialog*>(top)) previews.append(preview);
    for (const QPointer<QPrintPreviewDialog>& preview : previews) delete preview.data();
}

// The report previews on screen.
inline QList<QPrintPreviewDialog*> shownReportPreviews() {
    QList<QPrintPreviewDialog*> shown;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<QPrintPreviewDialog*>(top); preview && preview->isVisible())
            shown.append(preview);
    return shown;
}

// The text of a PDF file, one string per page, as pdftotext lays it out.
inline QStringList pdfPages(const QString& path) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    EXPECT_FALSE(tool.isEmpty()) << "pdftotext (poppler-utils) is part of the set-up";
    QProcess run;
    run.start(tool, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                     QStringLiteral("-")});
    EXPECT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    QStringList pages = QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// What a preview prints, written to the PDF file `path` through the preview's own drawing (as its
// print command does) and read back page by page.
inline QStringList previewPages(QPrintPreviewDialog* preview, const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageLayout(preview->printer()->pageLayout());
    emit preview->paintRequested(&printer);
    return pdfPages(path);
}
