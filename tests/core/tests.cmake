hemushop_test(test_core_windows
  core/WindowRegistryTest.cpp
  core/CalculatorTest.cpp
  core/SmallWindowsTest.cpp
)
hemushop_test(test_help
  core/HelpTest.cpp
)
