#pragma once

// Installs the presenters that show real message boxes and file dialogs, and the hook that
// shows the hourglass on a widget.
class QFont;
class QString;

namespace WidgetDialogs {
void install();
// The width a message box needs for its title bar to show `title` whole.
int titleWidth(const QString& title, const QFont& font);
} // namespace WidgetDialogs
