hemushop_test(test_site
  site/GeneratorPagesTest.cpp
  site/WebWizardTest.cpp
  site/SiteBuildTest.cpp
  site/PlumacraftTest.cpp
  site/BackupWindowTest.cpp
  site/EnterpriseRegistrationTest.cpp
)
