list(APPEND HEMUSHOP_SERVICES
  orders/OrderMath.cpp
)
list(APPEND HEMUSHOP_WINDOWS
  orders/OrderMirror.cpp
  orders/OrderTotalsPane.cpp
  orders/OrderLinesList.cpp
  orders/OrderHeaderPane.cpp
  orders/OrderEditor.cpp
  orders/OrderDocument.cpp
  orders/rptGOHU.cpp
  orders/TradeOrderEditor.cpp
  orders/frmGetXIMU.cpp
  orders/frmGetXIMUX.cpp
  orders/FrmGOHU_JH.cpp
  orders/FrmGOHU_XS.cpp
  orders/FrmDIHU_XS.cpp
  orders/CheckedDatePicker.cpp
  orders/OrderListKind.cpp
  orders/OrderQueryWindow.cpp
  orders/FrmQueryGH_JH.cpp
  orders/FrmQueryGH_XS.cpp
  orders/FrmQueryDH_XS.cpp
)
