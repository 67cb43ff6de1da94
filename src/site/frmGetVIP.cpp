#include "site/frmGetVIP.h"

#include "catalogue/PickerPictures.h"
#include "core/net/ServerRequest.h"
#include "editor/PickInto.h"
#include "platform/KeyedItems.h"
#include "platform/KeyedListView.h"
#include "platform/Twips.h"
#include "site/GeneratorPages.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

frmGetVIP::frmGetVIP(QWidget* owner) : PickerWindow(QStringLiteral("选择虚拟主机"), owner) {
    setObjectName(QStringLiteral("frmGetVIP"));
    ListView1 = new KeyedListView(client());
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(Twips::rect(30, 60, 5475, 6330));
    ListView1->viewport()->installEventFilter(this);

    commandC = addButton(QStringLiteral("commandC"), QStringLiteral("确认[&Q]"), 3135, 6465);
    commandT = addButton(QStringLiteral("commandT"), QStringLiteral("取消[&E]"), 4290, 6465);
    connect(commandC, &QPushButton::clicked, this, [this] {
        isChoice = -1;
        done(Accepted);
    });
    connect(commandT, &QPushButton::clicked, this, [this] {
        isChoice = 0;
        done(Rejected);
    });

    placeInMainWindow();
    AddHostColumns();
    LoadHostPlans();
}

void frmGetVIP::AddHostColumns() {
    ListView1->setColumns({QStringLiteral("网站"), QStringLiteral("价格"), QStringLiteral("空间"), QStringLiteral("数据库"),
                           QStringLiteral("邮箱")});
    QHeaderView* header = ListView1->header();
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(0);
    ListView1->setColumnWidth(0, Twips::pixels(4500));
    for (int column = 1; column < 5; ++column) ListView1->setColumnWidth(column, 0);
}

bool frmGetVIP::LoadHostPlans() {
    int added = 0;
    const bool read = ServerRequest(this, GeneratorPages::Address(QStringLiteral("vip.asp")), [this, &added](GetHtml& html) {
        QStringList cells;
        for (int i = 0; i < 7; ++i) cells << html.GetRowItem();
        QTreeWidgetItem* item = ListView1->addItem(QString(), {cells[1], cells[3], cells[4], cells[5], cells[6]});
        PickerPictures::setPicture(item, QStringLiteral("Shxi"));
        // A selection replaces the one before it: of several preselected plans the last stays.
        if (cells[0] == QLatin1String("True"))
            ListView1->setCurrentItem(item);
        else
            item->setSelected(false);
        KeyedItems::setTag(item, cells[2]);
        ++added;
    });
    return read && added > 0;
}

QTreeWidgetItem* frmGetVIP::selectedItem() const {
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

bool frmGetVIP::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListView1->viewport()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            pressed_ = ListView1->QTreeWidget::itemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (event->type() == QEvent::MouseButtonDblClick && pressed_ &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // The plan double-clicked is the one the caller takes.
            ListView1->setCurrentItem(pressed_);
            isChoice = -1;
            done(Accepted);
            return true;
        }
    }
    return PickerWindow::eventFilter(watched, event);
}

bool frmGetVIP::ChooseInto(QLineEdit* siteBox) {
    return pickItem<frmGetVIP>(siteBox, PickerLife::UnloadAfterUse,
                               [siteBox](QTreeWidgetItem* item) { siteBox->setText(KeyedItems::tag(item)); });
}
