/*
 * Sets up a list picker over table SHEN that reads the columns id and shen with no row filter.
 */
#include "catalogue/frmGetSHEN.h"

frmGetSHEN::frmGetSHEN(QWidget* owner)
    : ListPicker({QStringLiteral("选择省份"),
                  QStringLiteral("SHEN"),
                  QStringLiteral("id,shen,"),
                  QString(),
                  QRect(30, 60, 5400, 6225),
                  60},
                 owner) {
    setObjectName(QStringLiteral("frmGetSHEN"));
}
