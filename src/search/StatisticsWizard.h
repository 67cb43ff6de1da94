#pragma once
#include "core/localdb/GetData.h"
#include "search/StatisticsChoices.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class DateBox;
class KeyedTreeView;
class QComboBox;
class QGroupBox;
class QLabel;
class QPrintPreviewDialog;
class QPushButton;
class QRadioButton;
class QTreeWidgetItem;
class Report;

// The order statistics wizard both statistics windows are: six steps, one frame each, walked
// with 上一步 and 下一步 — a category (TreeView1), a product of it (TreeView2), the order dates,
// the partner (comboDawe), the grouping and the detail option. 完成 builds the statistics of
// the chosen kinds from the local order copies and shows their reports; the window stays open,
// keeping its choices, so the user can change one and press 完成 again. It reads the local
// database only and sends nothing, so it works offline.
class StatisticsWizard : public QWidget {
    Q_OBJECT
public:
    // What the two windows differ in.
    struct Side {
        StatisticsChoices::Side side;
        QString caption;
        int widthTwips, heightTwips;        // the window
        int frameWidthTwips;                // the step frames (4200 high)
        QString partnerLabel;               // the caption of step 3
        QString partnerByCaption;           // the caption of the grouping by partner
        int monthOption;                    // the index of the grouping by month
    };

    int CurrentStep = 0;
    bool FinishAllowed = false;
    QString ChosenCategory;
    QString ChosenProduct;

    // The category tree, the products of `category`, the partner list.
    void LoadCategoryTree();
    void LoadProductTree(const QString& category);
    void LoadPartnerCombo();
    // Shows the frame of `step`, sets FinishAllowed (false on step 4, true on step 5), then the
    // buttons.
    void SetStep(int step);
    void SetNavButtons(int step);
    // The work of 完成.
    void RunStatistics();
    // The choices 完成 hands over; none when the partner box holds a text that is no entry.
    std::optional<StatisticsChoices> Choices() const;
    // The window's GetData object: the one of the last list load (its rsXIMU holds that list),
    // which 完成 uses; none before the first load.
    const GetData* data() const { return data_.get(); }

    std::array<QGroupBox*, 6> FraStep{};
    QLabel* imgStep4 = nullptr;                // "imgStep(4)"
    KeyedTreeView* TreeView1 = nullptr;
    KeyedTreeView* TreeView2 = nullptr;
    DateBox* DTPickerFrom = nullptr;
    DateBox* DTPickerTo = nullptr;
    QComboBox* comboDawe = nullptr;
    std::array<QRadioButton*, 10> Option1{};   // the indices the window has; others null
    std::array<QPushButton*, 5> cmdNav{};      // 1 取消, 2 上一步, 3 下一步, 4 完成; 0 unused

protected:
    StatisticsWizard(const Side& side, QWidget* parent);

private:
    QString ownColumn() const;
    QString partnerColumn(bool name) const;
    // Runs a list load; an error shows "网络锁定失败，操作无效" and the error, and closes the
    // window. Returns whether it went through.
    template <class Load>
    bool listLoad(Load&& load);
    void closeSoon();
    void cmdNav_Click(int index);
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void TreeView2_NodeClick(QTreeWidgetItem* node);
    // One report: the kind's command opened and bound to its layout, shown in its preview.
    void showStatistics(const StatisticsChoices& choices, StatisticsChoices::Kind kind, const Report& layout,
                        QPointer<QPrintPreviewDialog>& preview);

    Side side_;
    std::unique_ptr<GetData> data_; // the object of the last list load; 完成 uses it
    bool closing_ = false;
};
