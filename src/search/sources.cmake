list(APPEND HEMUSHOP_WINDOWS
  search/CompanyDetailWindow.cpp
  search/frmGetCYXXX.cpp
  search/frmGetQYXXX.cpp
  search/SearchResultRow.cpp
  search/FrmSelect.cpp
)
