list(APPEND HEMUSHOP_SERVICES
  content/PageTable.cpp
)
list(APPEND HEMUSHOP_WINDOWS
  content/ViewWindow.cpp
  content/FrmView.cpp
  content/FrmView2.cpp
)
