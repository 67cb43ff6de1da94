/*
 * Builds the connection widgets that several windows share. make fills a ConnectionBoxes with
 * three radio options in a button group and a row layout, then two proxy frames made by
 * proxyFrame, which hands the new address and port boxes back through reference parameters.
 * accountGrid lays out boxes the caller already made. Widgets get a parent, but the returned
 * option row and account grid have no owner until the caller installs them.
 */
#include "site/ConnectionBoxes.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {
QLineEdit* namedEdit(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// address and port are out-parameters: they are set to the new boxes, which the frame owns.
QGroupBox* proxyFrame(QWidget* parent, const QString& caption, QLineEdit*& address, QLineEdit*& port,
                      const QString& addressName, const QString& portName) {
    auto* box = new QGroupBox(caption, parent);
    address = namedEdit(addressName, box);
    port = namedEdit(portName, box);
    auto* grid = new QGridLayout(box);
    grid->setVerticalSpacing(2);
    grid->addWidget(new QLabel(QStringLiteral("代理地址"), box), 0, 0);
    grid->addWidget(address, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("代理端口"), box), 1, 0);
    grid->addWidget(port, 1, 1);
    return box;
}
} // namespace

ConnectionBoxes ConnectionBoxes::make(QWidget* parent) {
    ConnectionBoxes b;
    const char* const captions[] = {"默认", "拨号上网", "网络代理"};
    // Each button's id equals its index, so the group's checked id is 0, 1 or 2 in caption order.
    auto* group = new QButtonGroup(parent);
    b.optionRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(QString::fromUtf8(captions[i]), parent);
        option->setObjectName(QStringLiteral("OptionAccessTYPE(%1)").arg(i));
        group->addButton(option, i);
        b.optionRow->addWidget(option);
        b.options[static_cast<size_t>(i)] = option;
    }
    b.optionRow->addStretch(1);
    // A QButtonGroup is exclusive by default, so the options start with 默认 chosen and the others
    // clear.
    b.options[0]->setChecked(true);
    b.httpFrame = proxyFrame(parent, QStringLiteral("HTTP协议"), b.httpAddress, b.httpPort,
                             QStringLiteral("TextHttpProxyIP"), QStringLiteral("TextHttpProxyPORT"));
    b.ftpFrame = proxyFrame(parent, QStringLiteral("FTP协议"), b.ftpAddress, b.ftpPort,
                            QStringLiteral("TextFtpProxyIP"), QStringLiteral("TextFtpProxyPORT"));
    return b;
}

QGridLayout* ConnectionBoxes::accountGrid(QWidget* parent, QLineEdit* host, QLineEdit* user, QLineEdit* password) {
    // The grid gets no parent here; the caller must add it to a layout, while its labels belong to
    // parent.
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    grid->addWidget(new QLabel(QStringLiteral("主机地址："), parent), 0, 0);
    grid->addWidget(host, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("FTP帐户*"), parent), 1, 0);
    grid->addWidget(user, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("FTP密码*"), parent), 2, 0);
    grid->addWidget(password, 2, 1);
    return grid;
}
