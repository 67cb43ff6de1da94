list(APPEND HEMUSHOP_SERVICES
  platform/Gbk.cpp
  platform/PageText.cpp
  platform/HttpTransfer.cpp
  platform/OutsideCloseFilter.cpp
  platform/WaitScope.cpp
  platform/HeldEvents.cpp
  platform/Dialogs.cpp
  platform/BusyPointer.cpp
  platform/FtpSession.cpp
  platform/SystemError.cpp
  platform/DbError.cpp
  platform/Database.cpp
  platform/DatabaseSchema.cpp
  platform/NoReplaceMove.cpp
  platform/RowStore.cpp
  platform/Recordset.cpp
  platform/ShapedRecordset.cpp
)
list(APPEND HEMUSHOP_WINDOWS
  platform/WidgetDialogs.cpp
  platform/FilledBox.cpp
)
list(APPEND HEMUSHOP_WINDOWS
  platform/KeyedItems.cpp
  platform/KeyIndex.cpp
  platform/UserTicks.cpp
  platform/PressedRow.cpp
  platform/KeyedListView.cpp
  platform/KeyedTreeView.cpp
  platform/Modal.cpp
)
list(APPEND HEMUSHOP_SERVICES
  platform/QtMessages.cpp
  platform/Settings.cpp
  platform/CommonDialog.cpp
)
list(APPEND HEMUSHOP_WINDOWS
  platform/Pictures.cpp
  platform/Shell.cpp
  platform/TrayIcon.cpp
)
list(APPEND HEMUSHOP_WINDOWS
  platform/QtTranslations.cpp
  platform/IconTheme.cpp
  platform/PeerSocket.cpp
  platform/FittedText.cpp
  platform/Report.cpp
  platform/ShowReport.cpp
)
