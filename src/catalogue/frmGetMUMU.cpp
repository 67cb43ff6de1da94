/*
 * Sets up the paged picker over table MUMU, listing id and ximu for rows where NOTH=TRUE, and
 * binds TextMumu_id and TextMumu to the base's result boxes.
 */
#include "catalogue/frmGetMUMU.h"

frmGetMUMU::frmGetMUMU(QWidget* owner)
    : PagedPicker({.caption = QStringLiteral("选择其他"),
                   .widthTwips = 5505,
                   .table = QStringLiteral("MUMU"),
                   .fields = QStringLiteral("id,ximu,"),
                   .filter = QStringLiteral("NOTH=TRUE"),
                   .keyBox = QStringLiteral("TextMumu_id"),
                   .textBox = QStringLiteral("TextMumu")},
                  owner),
      TextMumu_id(resultKey()), TextMumu(resultText()) {
    setObjectName(QStringLiteral("frmGetMUMU"));
}
