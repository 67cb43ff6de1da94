list(APPEND HEMUSHOP_WINDOWS
  search/CompanyDetailWindow.cpp
  search/frmGetCYXXX.cpp
  search/frmGetQYXXX.cpp
  search/SearchResultRow.cpp
  search/FrmSelect.cpp
)
list(APPEND HEMUSHOP_SERVICES
  search/BuildStatisticsCommand.cpp
)
list(APPEND HEMUSHOP_WINDOWS
  search/StatisticsReportStyle.cpp
  search/GroupedStatisticsReport.cpp
  search/rptGOKU_LEBI.cpp
  search/rptGOKU_DAWE.cpp
  search/rptGOKU_MONTH.cpp
  search/rptXIMU_GOKU.cpp
)
list(APPEND HEMUSHOP_WINDOWS
  search/StatisticsWizard.cpp
  search/FrmQueryJIHU.cpp
  search/FrmQueryXISH.cpp
)
