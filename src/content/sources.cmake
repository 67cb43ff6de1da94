list(APPEND HEMUSHOP_WINDOWS
  content/PeerInfo.cpp
  content/PeerMessage.cpp
  content/MessageLog.cpp
  content/frmPeer.cpp
  content/frmXIXI.cpp
)
