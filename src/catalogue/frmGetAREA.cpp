/*
 * Builds the area picker from one ListPicker setup.
 */
#include "catalogue/frmGetAREA.h"

#include "core/AppState.h"
#include "core/net/RowFilter.h"

frmGetAREA::frmGetAREA(QWidget* owner)
    : ListPicker({QStringLiteral("选择地区"),
                  QStringLiteral("AREA"),
                  QStringLiteral("id,area,"),
                  QStringLiteral("SHEN_ID=") + RowFilter::Number(App::Selection.SelShenId),
                  QRect(15, 30, 5445, 6330),
                  60},
                 owner) {
    setObjectName(QStringLiteral("frmGetAREA"));
}
