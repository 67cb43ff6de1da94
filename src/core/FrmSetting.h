#pragma once
#include "core/ConfigSettings.h"

#include <QWidget>

#include <array>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

// 网络设置: the per-user settings of section "config" — the active server, the FTP account name,
// the site type, the connection with its proxies, two start options and the page size of the
// server lists. 确认 stores them and brings the in-memory copies up to date; after a change of
// the active server it asks for a new login, otherwise it re-applies the settings.
class FrmSetting : public QWidget {
    Q_OBJECT
public:
    explicit FrmSetting(QWidget* parent = nullptr);

    // The page sizes the window stores: the paged lists need at least one row per page, and the
    // lists count their rows in 16 bits.
    static constexpr int MinPageSize = ConfigSettings::MinPageSize;
    static constexpr int MaxPageSize = ConfigSettings::MaxPageSize;

    QLabel* imgStep4;             // "imgStep(4)"
    QTabBar* TabStrip1;
    std::array<QFrame*, 4> FraStep{};

    // 服务设置
    std::array<QRadioButton*, 2> OptionServer{};
    // 网站设置
    std::array<QLabel*, 1> lblStep{};
    QLineEdit* txtHost;
    QLineEdit* txtUserName;
    QLineEdit* txtPassword;
    std::array<QRadioButton*, 2> OptionSTATIC{};
    // 网络连接
    std::array<QRadioButton*, 3> OptionAccessTYPE{};
    QGroupBox* Frame2;
    QLineEdit* TextHttpProxyIP;
    QLineEdit* TextHttpProxyPORT;
    QGroupBox* Frame3;
    QLineEdit* TextFtpProxyIP;
    QLineEdit* TextFtpProxyPORT;
    // 系统选项
    QCheckBox* CheckAutoDial;
    QCheckBox* CheckAutoPeer;
    QCheckBox* CheckViewPict;
    QLineEdit* TextPage;

    QWidget* Picture1;
    QPushButton* Command3; // 确认
    QPushButton* Command4; // 退出

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadSettings();
    void SaveSettings();

    void TabStrip1_Click(int index);
    void OptionAccessTYPE_Click(int index);
    void OptionServer_Click(int index);
    void Command3_Click();

    QWidget* client_ = nullptr; // the tab strip's client area, which the frames cover
    QString staticAtLoad_;      // "Static" as read at load
};
