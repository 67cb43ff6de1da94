list(APPEND HEMUSHOP_WINDOWS
  editor/EditorPictures.cpp
  editor/EditorToolbar.cpp
  editor/ListColumns.cpp
  editor/DetailTabs.cpp
  editor/FieldBoxes.cpp
  editor/DateBox.cpp
  editor/PagedListPane.cpp
  editor/LevelTree.cpp
  editor/UnsavedChangesPrompt.cpp
  editor/SavePlan.cpp
  editor/SaveRunner.cpp
  editor/EditorFrame.cpp
  editor/EditorOpening.cpp
  editor/InPlaceCellEditor.cpp
)
