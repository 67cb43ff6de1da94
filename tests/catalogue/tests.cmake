hemushop_test(test_pickers
  catalogue/PickerDialogsTest.cpp
  catalogue/AttributePickerTest.cpp
)
hemushop_test(test_catalogue_editors
  catalogue/CatalogueEditorsTest.cpp
  catalogue/EditorSavesTest.cpp
)
