hemushop_test(test_peer_window
  content/PeerMessageTest.cpp
  content/PeerWindowTest.cpp
)
hemushop_test(test_message_history
  content/MessageHistoryTest.cpp
)
