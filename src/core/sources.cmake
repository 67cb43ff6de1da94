list(APPEND HEMUSHOP_SERVICES
  core/AppInfo.cpp
  core/AppState.cpp
)
list(APPEND HEMUSHOP_WINDOWS
  core/MDIFrmMAIN.cpp
  core/SplitterLayout.cpp
  core/frmHELP.cpp
  core/frmQuestion.cpp
)
list(APPEND HEMUSHOP_WINDOWS
  core/WindowRegistry.cpp
  core/MenuRow.cpp
  core/WindowParts.cpp
  core/WindowEnterprise.cpp
  core/FixedBorder.cpp
)
list(APPEND HEMUSHOP_WINDOWS
  core/Calculator.cpp
  core/frmSplash.cpp
  core/frmMsgBox.cpp
  core/ShellUtilities.cpp
)
list(APPEND HEMUSHOP_SERVICES
  core/SettingNumber.cpp
  core/Currency.cpp
  core/SiteAddress.cpp
  core/ServerDatabase.cpp
  core/ConfigSettings.cpp
)
list(APPEND HEMUSHOP_SERVICES
  core/AppPaths.cpp
  core/DemoAccountFile.cpp
)
list(APPEND HEMUSHOP_SERVICES
  core/PasswordHash.cpp
)
list(APPEND HEMUSHOP_WINDOWS
  core/frmLOGIN_WEB.cpp
  core/FrmSetting.cpp
)
