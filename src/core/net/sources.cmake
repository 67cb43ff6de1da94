list(APPEND HEMUSHOP_SERVICES
  core/net/CellValue.cpp
  core/net/UrlEncode.cpp
  core/net/SendCheck.cpp
  core/net/GetHtml.cpp
  core/net/ServerRequest.cpp
  core/net/TransferFailure.cpp
  core/net/RowFilter.cpp
  core/net/FieldsQuery.cpp
  core/net/PagedList.cpp
  core/net/UpdateRequest.cpp
  core/net/DeleteRequest.cpp
  core/net/LongTextPost.cpp
  core/net/LoginReplyRow.cpp
  core/net/TemplateRow.cpp
  core/net/GetFtp.cpp
)
