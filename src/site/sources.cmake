list(APPEND HEMUSHOP_WINDOWS
  site/GeneratorPages.cpp
  site/FrmWebWizard.cpp
  site/frmPlumacraft.cpp
  site/FrmSave.cpp
  site/ConnectionBoxes.cpp
  site/SiteBuildCommon.cpp
  site/EnterpriseRegistration.cpp
  site/frmGetVIP.cpp
  site/FrmRegister_WEB.cpp
)
list(APPEND HEMUSHOP_SERVICES
  site/LocalEnterprise.cpp
)
