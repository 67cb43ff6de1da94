#pragma once
#include <QString>

// Installs the presenters that show real message boxes and file dialogs, and the hook that
// shows the hourglass on a widget.
namespace Dialogs {
struct FileRequest;
}

namespace WidgetDialogs {
void install();
// The file dialog that install() puts in place: Qt's own open or save dialog.
QString fileDialog(const Dialogs::FileRequest& request);
} // namespace WidgetDialogs
