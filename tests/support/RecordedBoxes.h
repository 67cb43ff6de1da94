#pragma once
#include "platform/Dialogs.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

// Boxes the program showed while a test watched some work: each box's text, and whether the work
// ran when the box was shown.
using RecordedBoxes = QList<std::pair<QString, bool>>;

// From now on answers every box 否 and appends it to `boxes`, with what `running` says as it is
// shown. DialogScript::install() gives the boxes back to the test's script.
inline void recordBoxes(RecordedBoxes& boxes, std::function<bool()> running) {
    Dialogs::setBoxPresenter([&boxes, running = std::move(running)](const Dialogs::Box& box) {
        boxes.append({box.text, running()});
        return int(Dialogs::No);
    });
}

// The texts of `boxes`, oldest first.
inline QStringList textsOf(const RecordedBoxes& boxes) {
    QStringList texts;
    for (const auto& [text, running] : boxes) texts << text;
    return texts;
}
