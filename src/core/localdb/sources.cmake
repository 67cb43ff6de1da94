list(APPEND HEMUSHOP_SERVICES
  core/localdb/GetData.cpp
  core/localdb/DatabaseFailure.cpp
  core/localdb/LocalLoginRow.cpp
  core/localdb/EarlierServerIds.cpp
)
