list(APPEND HEMUSHOP_SERVICES
  platform/Gbk.cpp
  platform/HttpTransfer.cpp
  platform/Dialogs.cpp
  platform/BusyPointer.cpp
  platform/Settings.cpp
  platform/DbError.cpp
  platform/Database.cpp
  platform/Recordset.cpp
  platform/ShapedRecordset.cpp
)
list(APPEND HEMUSHOP_WINDOWS
  platform/WidgetDialogs.cpp
)
