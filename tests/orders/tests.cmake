hemushop_test(test_orders
  orders/OrderMathTest.cpp
  orders/PurchaseOrderTest.cpp
  orders/WebShopOrderTest.cpp
  orders/OrderListsTest.cpp
)
