hemushop_test(test_information_views
  content/FrmViewTest.cpp
  content/FrmView2Test.cpp
  content/PageTableTest.cpp
)
