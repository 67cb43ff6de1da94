#include "platform/ShowReport.h"

#include "platform/Recordset.h"
#include "platform/Report.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

#include <memory>

QPrintPreviewDialog* ShowReport(const Report& report, const Recordset& dataSource, QWidget* parent) {
    auto bound = std::make_shared<Report>(report);
    bound->setDataSource(dataSource);

    auto* preview = new QPrintPreviewDialog(parent, Qt::Window);
    preview->setObjectName(QStringLiteral("ReportPreview"));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowModality(Qt::NonModal);
    preview->setWindowTitle(bound->caption());
    preview->setWindowIcon(bound->icon());
    bound->preparePage(preview->printer());
    QObject::connect(preview, &QPrintPreviewDialog::paintRequested, preview,
                     [bound](QPrinter* printer) { bound->print(printer); });
    preview->show();
    return preview;
}
