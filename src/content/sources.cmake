list(APPEND HEMUSHOP_SERVICES
  content/PageTable.cpp
)
list(APPEND HEMUSHOP_WINDOWS
  content/ViewWindow.cpp
  content/FrmView.cpp
  content/FrmView2.cpp
)
list(APPEND HEMUSHOP_WINDOWS
  content/PeerInfo.cpp
  content/PeerMessage.cpp
  content/MessageLog.cpp
  content/frmPeer.cpp
  content/frmXIXI.cpp
)
list(APPEND HEMUSHOP_WINDOWS
  content/ContentTree.cpp
  content/frmDOCU_WEB.cpp
  content/frmXIWE_WEB.cpp
  content/FrmQUST_WEB.cpp
  content/frmPUBL_WEB.cpp
  content/FrmYHXX_WEB.cpp
)
