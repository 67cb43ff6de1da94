list(APPEND HEMUSHOP_SERVICES
  core/AppInfo.cpp
  core/AppState.cpp
)
list(APPEND HEMUSHOP_WINDOWS
  core/MDIFrmMAIN.cpp
)
list(APPEND HEMUSHOP_SERVICES
  core/AppPaths.cpp
)
