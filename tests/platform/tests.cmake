hemushop_test(test_platform
  platform/GbkTest.cpp
  platform/HttpTransferTest.cpp
  platform/KeyedViewsTest.cpp
)
hemushop_test(test_peer_socket
  platform/PeerSocketTest.cpp
)
