hemushop_test(test_site
  site/GeneratorPagesTest.cpp
  site/WebWizardTest.cpp
  site/EnterpriseRegistrationTest.cpp
)
