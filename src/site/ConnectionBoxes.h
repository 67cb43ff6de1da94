#pragma once
#include <QString>

#include <array>

class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QRadioButton;
class QWidget;

// The connection choices that the site wizard and the backup window both show: the three access
// options in one row ("默认", "拨号上网", "网络代理", the first chosen) and the proxy address and
// port for HTTP and for FTP, each pair in its own frame. The window lays them out.
struct ConnectionBoxes {
    std::array<QRadioButton*, 3> options{};
    QLineEdit* httpAddress = nullptr;
    QLineEdit* httpPort = nullptr;
    QLineEdit* ftpAddress = nullptr;
    QLineEdit* ftpPort = nullptr;
    QHBoxLayout* optionRow = nullptr;
    QGroupBox* httpFrame = nullptr;
    QGroupBox* ftpFrame = nullptr;

    // Makes the boxes as children of `parent`, named as the windows name them
    // ("OptionAccessTYPE(0)", "TextHttpProxyIP", …).
    static ConnectionBoxes make(QWidget* parent);

    // The FTP host, account and password boxes under their captions ("主机地址：", "FTP帐户*",
    // "FTP密码*"), one row each, as every window that connects to the host lays them out; the
    // captions are children of `parent`.
    static QGridLayout* accountGrid(QWidget* parent, QLineEdit* host, QLineEdit* user, QLineEdit* password);
};
