hemushop_test(test_pickers
  catalogue/PickerDialogsTest.cpp
  catalogue/AttributePickerTest.cpp
)
