# Compiled once, for the test program on the offscreen platform and for the one on X11.
add_library(test_site_cases OBJECT
  site/GeneratorPagesTest.cpp
  site/WebWizardTest.cpp
  site/SiteBuildTest.cpp
  site/PlumacraftTest.cpp
  site/BackupWindowTest.cpp
  site/SiteEndToEndTest.cpp
  site/EnterpriseRegistrationTest.cpp
  site/EnterpriseWindowTest.cpp
  site/OneEnterpriseTest.cpp
  site/HostPlanPickerTest.cpp
)
target_link_libraries(test_site_cases PRIVATE hemushop_test_support)
hemushop_warnings(test_site_cases)
hemushop_test(test_site $<TARGET_OBJECTS:test_site_cases>)
# A close asked while a transfer waits, as the X11 window system delivers it.
hemushop_x11_test(test_site_x11 "*.AClosingAskedDuring*" $<TARGET_OBJECTS:test_site_cases>)
