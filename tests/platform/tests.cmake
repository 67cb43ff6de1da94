hemushop_test(test_platform
  platform/GbkTest.cpp
  platform/PageTextTest.cpp
  platform/HttpTransferTest.cpp
  platform/HttpTransferConnectionTest.cpp
  platform/HttpTransferWaitTest.cpp
  platform/WidgetDialogsTest.cpp
  platform/KeyedViewsTest.cpp
  platform/NoReplaceMoveTest.cpp
  platform/FittedTextTest.cpp
)
hemushop_test(test_peer_socket
  platform/PeerSocketTest.cpp
)
# Qt's own names and forms under a system language other than Chinese.
hemushop_test(test_qt_language
  platform/QtLanguageTest.cpp
)
set_target_properties(test_qt_language PROPERTIES CROSSCOMPILING_EMULATOR
  "${CMAKE_COMMAND};-E;env;--unset=LANGUAGE;LANG=C.UTF-8;LC_ALL=C.UTF-8")
