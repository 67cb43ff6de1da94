hemushop_test(test_core_windows
  core/WindowRegistryTest.cpp
)
hemushop_test(test_main_window
  core/MainWindowTest.cpp
  core/ShellUtilitiesTest.cpp
  core/SettingsTest.cpp
)
