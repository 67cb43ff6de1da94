hemushop_test(test_program
  app/ProgramTest.cpp
  app/UnsendableTextsTest.cpp
)

hemushop_test(test_window_addressing
  app/WindowAddressingTest.cpp
)
