hemushop_test(test_platform
  platform/GbkTest.cpp
  platform/HttpTransferTest.cpp
  platform/HttpTransferWaitTest.cpp
  platform/WidgetDialogsTest.cpp
  platform/KeyedViewsTest.cpp
)
