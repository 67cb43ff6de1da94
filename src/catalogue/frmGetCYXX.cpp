/*
 * Builds the producer picker from a PagedPicker setup, and gives the base's two hidden result
 * boxes the names callers read.
 */
#include "catalogue/frmGetCYXX.h"

// The base is fully constructed before these members, so they take whatever resultKey() and
// resultText() return after it.
frmGetCYXX::frmGetCYXX(QWidget* owner)
    : PagedPicker({.caption = QStringLiteral("选择生产商"),
                   .widthTwips = 5535,
                   .table = QStringLiteral("CYXX"),
                   .fields = QStringLiteral("id,qiye,"),
                   .filter = QString(),
                   .keyBox = QStringLiteral("TextCyxx_id"),
                   .textBox = QStringLiteral("TextCyxx")},
                  owner),
      TextCyxx_id(resultKey()), TextCyxx(resultText()) {
    setObjectName(QStringLiteral("frmGetCYXX"));
}
