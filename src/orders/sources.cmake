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
)
