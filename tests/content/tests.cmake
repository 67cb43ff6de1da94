hemushop_test(test_peer_window
  content/PeerMessageTest.cpp
  content/PeerWindowTest.cpp
)
