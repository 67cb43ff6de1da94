list(APPEND HEMUSHOP_WINDOWS
  catalogue/PickerPictures.cpp
  catalogue/PickerWindow.cpp
  catalogue/ListPicker.cpp
  catalogue/frmGetHAYE.cpp
  catalogue/frmGetSHEN.cpp
  catalogue/frmGetAREA.cpp
  catalogue/frmGetLEBI.cpp
  catalogue/ShxiValues.cpp
  catalogue/frmGetSHXI.cpp
  catalogue/OnlineCatalogueEditor.cpp
  catalogue/FrmXIMU_WEB.cpp
  catalogue/FrmFUWU_WEB.cpp
  catalogue/OfflineCatalogueEditor.cpp
  catalogue/FrmXIMU.cpp
  catalogue/FrmFUWU.cpp
  catalogue/rptXIMU.cpp
)
