hemushop_test(test_editor_frame
  editor/EditorFrameTest.cpp
  editor/SaveStepsTest.cpp
  editor/DateBoxTest.cpp
  editor/NewRecordTest.cpp
)
