# The test program folder builds its "data.mdb" and its site database from the same schemas as
# the program's.
target_compile_definitions(hemushop_test_support PRIVATE
  HEMUSHOP_DATA_SQL="${PROJECT_SOURCE_DIR}/resources/data.sql"
  HEMUSHOP_SITE_SQL="${PROJECT_SOURCE_DIR}/resources/site.sql"
  HEMUSHOP_EARLIER_DATA_SQL="${PROJECT_SOURCE_DIR}/tests/support/earlier-data.sql")

hemushop_test(test_localdb
  core/localdb/SettingsTest.cpp
  core/localdb/DatabaseTest.cpp
  core/localdb/RecordsetTest.cpp
  core/localdb/ShapedRecordsetTest.cpp
  core/localdb/GetDataTest.cpp
  core/localdb/EarlierServerIdsTest.cpp
  core/localdb/DatabaseSchemaTest.cpp
  core/localdb/RowStoreTest.cpp
)
# The build's tool that makes "data.mdb" (tests run it on files of their own, never on the
# build's).
add_dependencies(test_localdb hemushop_makedb)
target_compile_definitions(test_localdb PRIVATE
  HEMUSHOP_MAKEDB="$<TARGET_FILE:hemushop_makedb>"
  HEMUSHOP_DATA_SQL="${PROJECT_SOURCE_DIR}/resources/data.sql")
