/*
 * Holds the warning text showFor shows before refusing an editor.
 */
#include "editor/EditorOpening.h"

QString EditorOpening::otherEditorOpenMessage() {
    return QStringLiteral("该编辑窗口已为其他企业或服务器打开，请先关闭它。");
}
