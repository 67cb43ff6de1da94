list(APPEND HEMUSHOP_WINDOWS
  site/GeneratorPages.cpp
  site/FrmWebWizard.cpp
  site/FrmSave.cpp
)
