hemushop_test(test_inventory
  inventory/InventoryFixture.cpp
  inventory/ConsolidationTest.cpp
  inventory/RecalcRulesTest.cpp
  inventory/StockLineRecalcTest.cpp
  inventory/DocumentRecalcTest.cpp
  inventory/PaymentRecalcTest.cpp
)
