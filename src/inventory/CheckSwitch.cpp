/*
 * Reads an inventory-check switch from the per-user settings and turns its text into on or off.
 */
#include "inventory/CheckSwitch.h"

#include "core/net/CellValue.h"
#include "platform/DbError.h"
#include "platform/Settings.h"

#include <optional>

const QString CheckSwitch::StockLines = QStringLiteral("CheckSet4");
const QString CheckSwitch::Payments = QStringLiteral("CheckSet3");

bool CheckSwitch::isOn(const QString& key) {
    // Read anew on each call, so a changed setting counts at the next check.
    const QString text = Settings::GetSetting(QStringLiteral("check"), key, QStringLiteral("1"));
    const std::optional<double> value = CellValue::NumberValue(text);
    // A text that is not a number throws rather than counting as off; any number but zero, such as
    // 0.5 or -1, leaves the checks on.
    if (!value) throw DbError::ofValue(DbError::TypeMismatch);
    return *value != 0;
}
