#pragma once
#include <QString>

// The question an editor asks before its unsaved edits would be lost (closing it, or moving to
// another record where the editor asks): "数据尚未保存，是否保存" with Yes (save), No (drop the
// edits) and Cancel (stay).
class UnsavedChangesPrompt {
public:
    enum class Answer { Save, Discard, Stay };
    static const QString Text;
    static Answer ask();
};
