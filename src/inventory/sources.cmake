list(APPEND HEMUSHOP_WINDOWS
  inventory/Consolidation.cpp
  inventory/RecalcErrorRule.cpp
  inventory/RecalcValues.cpp
  inventory/CheckSwitch.cpp
  inventory/StatusText.cpp
)
