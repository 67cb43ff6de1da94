hemushop_test(test_help
  core/HelpTest.cpp
)
