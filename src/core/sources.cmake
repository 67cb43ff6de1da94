list(APPEND HEMUSHOP_SERVICES
  core/AppInfo.cpp
  core/AppState.cpp
)
list(APPEND HEMUSHOP_WINDOWS
  core/MDIFrmMAIN.cpp
)
list(APPEND HEMUSHOP_WINDOWS
  core/WindowRegistry.cpp
)
list(APPEND HEMUSHOP_SERVICES
  core/SettingNumber.cpp
)
list(APPEND HEMUSHOP_WINDOWS
  core/ShellUtilities.cpp
)
