/*
 * Defines the program-wide state objects with their start-up values. resetState assigns
 * default-constructed structs and the compiled host names again, and empties the demo FTP account.
 */
#include "core/AppState.h"

namespace App {
LoginState Login;
MemorySettings Settings;
ServerAddressing Addressing;
SelectionState Selection;
// The compiled host names come from build macros, and resetState uses the same macros.
QString CentralHost = QStringLiteral(HEMUSHOP_CENTRAL_HOST);
QString DemoHost = QStringLiteral(HEMUSHOP_DEMO_HOST);
QString DemoFtpUser;
QString DemoFtpPassword;

void resetState() {
    Login = LoginState{};
    Settings = MemorySettings{};
    Addressing = ServerAddressing{};
    Selection = SelectionState{};
    CentralHost = QStringLiteral(HEMUSHOP_CENTRAL_HOST);
    DemoHost = QStringLiteral(HEMUSHOP_DEMO_HOST);
    DemoFtpUser.clear();
    DemoFtpPassword.clear();
}
} // namespace App
