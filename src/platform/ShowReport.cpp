/*
 * Binds a copy of a report to a record set and shows it in a print preview window. The window is
 * either a new, non-modal top-level window that deletes itself when closed, or a window passed in
 * and reused. The bound copy lives as long as the paint connection, because the lambda holds the
 * shared pointer. Replacing the connection drops the earlier binding.
 */
#include "platform/ShowReport.h"

#include "platform/Recordset.h"
#include "platform/Report.h"
#include "platform/ShapedRecordset.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <memory>

namespace {
QPrintPreviewDialog* showBound(const std::shared_ptr<Report>& bound, QWidget* parent, QPrintPreviewDialog* preview) {
    // A window is reused only when the caller passes one in.
    const bool reused = preview != nullptr;
    if (!reused) {
        // Qt::Window makes the preview a top-level window even though it has a parent.
        preview = new QPrintPreviewDialog(parent, Qt::Window);
        preview->setObjectName(QStringLiteral("ReportPreview"));
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->setWindowModality(Qt::NonModal);
    }
    preview->setWindowTitle(bound->caption());
    preview->setWindowIcon(bound->icon());
    // Sets up the printer's page before any page is drawn.
    bound->preparePage(preview->printer());
    // The pages are drawn from this binding alone: the one before is let go.
    QObject::disconnect(preview, &QPrintPreviewDialog::paintRequested, nullptr, nullptr);
    QObject::connect(preview, &QPrintPreviewDialog::paintRequested, preview,
                     [bound](QPrinter* printer) { bound->print(printer); });
    if (reused) {
        // A preview already on screen draws its pages again from the new rows.
        if (auto* pages = preview->findChild<QPrintPreviewWidget*>()) pages->updatePreview();
        preview->showNormal();
        preview->raise();
        preview->activateWindow();
    } else {
        preview->show();
    }
    return preview;
}
} // namespace

QPrintPreviewDialog* ShowReport(const Report& report, const Recordset& dataSource, QWidget* parent,
                                QPrintPreviewDialog* preview) {
    // The caller's report is left unbound; only the copy gets the data source.
    auto bound = std::make_shared<Report>(report);
    bound->setDataSource(dataSource);
    return showBound(bound, parent, preview);
}

QPrintPreviewDialog* ShowReport(const Report& report, const ShapedRecordset& dataSource, QWidget* parent,
                                QPrintPreviewDialog* preview) {
    auto bound = std::make_shared<Report>(report);
    bound->setDataSource(dataSource);
    return showBound(bound, parent, preview);
}
