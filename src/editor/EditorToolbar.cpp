/*
 * Builds a fixed toolbar from a button table, naming each action and its tool button by the
 * button's key and emitting clicked with that key; the lookups find actions by that name.
 */
#include "editor/EditorToolbar.h"

#include "editor/EditorPictures.h"

#include <QAction>

EditorToolbar::EditorToolbar(const QList<Button>& buttons, QWidget* parent) : QToolBar(parent) {
    setObjectName(QStringLiteral("Toolbar1"));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setMovable(false);
    setFloatable(false);
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const Button& b = buttons[i];
        if (i > 0) addSeparator();
        // A button without its own picture takes the standard one for its key.
        QAction* action = addAction(b.picture.isNull() ? EditorPictures::button(b.key) : b.picture, b.caption);
        action->setObjectName(b.key);
        action->setEnabled(b.enabled);
        widgetForAction(action)->setObjectName(b.key);
        const QString key = b.key;
        connect(action, &QAction::triggered, this, [this, key] { emit clicked(key); });
    }
}

// Only direct children are searched; an unknown key yields null, so isEnabled is false and
// setEnabled does nothing.
QAction* EditorToolbar::button(const QString& key) const { return findChild<QAction*>(key, Qt::FindDirectChildrenOnly); }

bool EditorToolbar::isEnabled(const QString& key) const {
    QAction* action = button(key);
    return action && action->isEnabled();
}

void EditorToolbar::setEnabled(const QString& key, bool enabled) {
    if (QAction* action = button(key)) action->setEnabled(enabled);
}
