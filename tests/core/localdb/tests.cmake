# The test program folder builds its "data.mdb" from the same schema as the program's.
target_compile_definitions(hemushop_test_support PRIVATE
  HEMUSHOP_DATA_SQL="${PROJECT_SOURCE_DIR}/resources/data.sql")

hemushop_test(test_localdb
  core/localdb/SettingsTest.cpp
  core/localdb/DatabaseTest.cpp
  core/localdb/RecordsetTest.cpp
  core/localdb/ShapedRecordsetTest.cpp
  core/localdb/GetDataTest.cpp
  core/localdb/DatabaseSchemaTest.cpp
)
# The database that the build puts next to the program, and the build's tool that makes it.
add_dependencies(test_localdb hemushop_data)
target_compile_definitions(test_localdb PRIVATE
  HEMUSHOP_BUILT_DATABASE="$<TARGET_FILE_DIR:hemushop>/data.mdb"
  HEMUSHOP_MAKEDB="$<TARGET_FILE:hemushop_makedb>"
  HEMUSHOP_DATA_SQL="${PROJECT_SOURCE_DIR}/resources/data.sql")
