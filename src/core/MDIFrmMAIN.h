#pragma once
#include <QMainWindow>

class QMdiArea;

// The program's main window: a multiple-document frame for every other window.
class MDIFrmMAIN : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIFrmMAIN(QWidget* parent = nullptr);
    QMdiArea* mdiArea() const { return mdiArea_; }

private:
    QMdiArea* mdiArea_;
};
