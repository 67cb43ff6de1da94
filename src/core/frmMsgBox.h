#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

// A small modal message window that closes itself two seconds after it was loaded, or at once
// on 确定, Enter or Escape. Every use loads it anew.
class frmMsgBox : public QDialog {
    Q_OBJECT
public:
    static constexpr int Interval = 2000;

    explicit frmMsgBox(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* LblUserName;
    QPushButton* cmdOK;
    QTimer* Timer1;
};
