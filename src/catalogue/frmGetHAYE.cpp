/*
 * Builds the industry picker from a ListPicker setup over table HAYE, with an empty filter.
 */
#include "catalogue/frmGetHAYE.h"

frmGetHAYE::frmGetHAYE(QWidget* owner)
    : ListPicker({QStringLiteral("行业选择"),
                  QStringLiteral("HAYE"),
                  QStringLiteral("id,haye,"),
                  QString(),
                  QRect(30, 60, 5475, 6330),
                  360},
                 owner) {
    setObjectName(QStringLiteral("frmGetHAYE"));
}
