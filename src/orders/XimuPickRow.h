#pragma once
#include <QString>
#include <QStringList>

// A row of the product picker as the caller takes it: the row's key (the product id followed by
// " ID"), and its texts: index 0 the product name, then the cells 1 to 8 (category, quantity,
// unit price, discount factor, discount note, pieces per box, product code, product number).
struct XimuPickRow {
    enum Cell {
        Name = 0, Category = 1, Quantity = 2, Price = 3, Discount = 4, DiscountNote = 5, PiecesPerBox = 6,
        Code = 7, ProductNo = 8, CellCount = 9,
    };

    QString key;
    QStringList texts;
};
