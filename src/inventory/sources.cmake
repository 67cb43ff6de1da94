list(APPEND HEMUSHOP_WINDOWS
  inventory/Consolidation.cpp
  inventory/DocumentRecalc.cpp
  inventory/Partner.cpp
  inventory/PaymentRecalc.cpp
  inventory/RecalcErrorRule.cpp
  inventory/RecalcValues.cpp
  inventory/CheckSwitch.cpp
  inventory/StatusText.cpp
  inventory/StockLineRecalc.cpp
  inventory/StockTotals.cpp
)
