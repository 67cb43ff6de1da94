hemushop_test(test_statistics
  search/StatisticsCommandsTest.cpp
  search/StatisticsReportsTest.cpp
  search/StatisticsWizardTest.cpp
)
