hemushop_test(test_program
  app/ProgramTest.cpp
  app/UnsendableTextsTest.cpp
)
