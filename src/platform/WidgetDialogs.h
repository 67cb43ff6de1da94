#pragma once

// Installs the presenters that show real message boxes and file dialogs, and the hook that
// shows the hourglass on a widget.
namespace WidgetDialogs {
void install();
} // namespace WidgetDialogs
