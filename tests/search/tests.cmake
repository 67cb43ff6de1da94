hemushop_test(test_search
  search/ProductSearchTest.cpp
  search/CompanyDetailWindowsTest.cpp
)
