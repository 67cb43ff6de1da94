hemushop_test(test_orders
  orders/OrderMathTest.cpp
  orders/PurchaseOrderTest.cpp
  orders/SalesOrderTest.cpp
  orders/OrderDocumentTest.cpp
  orders/ProductPickerTest.cpp
  orders/ProductDetailsTest.cpp
)
