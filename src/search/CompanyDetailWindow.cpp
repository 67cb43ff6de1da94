/*
 * Builds the fixed-size company detail dialog from a subclass's Description: a two-column list and
 * a 退出 button laid out in twips. The constructor adds fifteen labelled rows with empty values,
 * fills them through LoadDetailRows from one server reply, then centres the dialog with place.
 */
#include "search/CompanyDetailWindow.h"

#include "catalogue/PickerPictures.h"
#include "core/net/FieldsQuery.h"
#include "core/net/RowFilter.h"
#include "platform/KeyedListView.h"
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace {
constexpr int ButtonWidthTwips = 1095;
constexpr int ButtonHeightTwips = 375;
} // namespace

// Row order is also read order: LoadDetailRows writes reply item i into row i, so Labels must stay
// aligned with FieldList, fifteen entries each.
const QStringList CompanyDetailWindow::Labels = {
    QStringLiteral("名称"),     QStringLiteral("地址"),     QStringLiteral("邮编"), QStringLiteral("负责人"),
    QStringLiteral("联系人"),   QStringLiteral("电话"),     QStringLiteral("传真"), QStringLiteral("手机"),
    QStringLiteral("呼机"),     QStringLiteral("主页"),     QStringLiteral("信箱"), QStringLiteral("开户银行"),
    QStringLiteral("银行帐户"), QStringLiteral("税号"),     QStringLiteral("介绍")};

const QString CompanyDetailWindow::FieldList =
    QStringLiteral("qiye,dizh,yobi,fuzh,lixi,dihu,chzh,shji,huji,zhye,email,khyh,yhzh,shha,jish,");

CompanyDetailWindow::CompanyDetailWindow(const Description& description, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      description_(description) {
    setObjectName(description.name);
    setWindowTitle(description.caption);
    setModal(true);
    // Closing unloads the window: the registry then finds it gone.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Twips::size(WidthTwips, HeightTwips));

    ListView1 = new KeyedListView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(Twips::rect(60, 60, ListWidthTwips, ListHeightTwips));
    // Stretching is off so that the two column widths set below hold.
    ListView1->header()->setStretchLastSection(false);

    commandT = new QPushButton(QStringLiteral("退出[&E]"), this);
    commandT->setObjectName(QStringLiteral("commandT"));
    // The button is not auto-default, so Enter does not press 退出.
    commandT->setAutoDefault(false);
    // The button's right edge lines up with the list's and it sits 90 twips below it: x = 60 +
    // 5400 − 1095 = 4365 and y = 60 + 6225 + 90 = 6375 twips.
    commandT->setGeometry(Twips::rect(60 + ListWidthTwips - ButtonWidthTwips, 60 + ListHeightTwips + 90,
                                      ButtonWidthTwips, ButtonHeightTwips));
    connect(commandT, &QPushButton::clicked, this, &QWidget::close);

    // Loading: the columns, the labels with empty values, then the company's values.
    ListView1->setColumns({QStringLiteral("名称"), QStringLiteral("内容")});
    ListView1->setColumnWidth(0, Twips::pixels(LabelColumnTwips));
    ListView1->setColumnWidth(1, Twips::pixels(ListWidthTwips - description.valueColumnLessTwips));
    for (const QString& label : Labels)
        PickerPictures::setPicture(ListView1->addItem(QString(), {label, QString()}), QStringLiteral("Shxi"));
    // This runs after the labels exist, because it writes into the rows by index.
    LoadDetailRows();
    place(owner);
}

bool CompanyDetailWindow::LoadDetailRows() {
    // description_.id() is called here, so the id comes from the selection state at the time of
    // loading.
    const FieldsQuery query{description_.table, FieldList,
                            QStringLiteral("id=") + RowFilter::Number(description_.id()), {}, description_.page};
    return query.run(this, description_.base(), [this](GetHtml& html) {
        // Each reply row makes fifteen GetRowItem calls in FieldList order, and a later row
        // overwrites an earlier one.
        for (int row = 0; row < Labels.size(); ++row) ListView1->itemAt(row)->setText(1, html.GetRowItem());
    });
}

void CompanyDetailWindow::place(QWidget* owner) {
    QRect around;
    // The frame is the owner's top-level window, mapped to global coordinates. Without an owner,
    // or with CentreOfScreen, the primary screen's available area is used instead.
    if (description_.placement == Placement::CentreOfOwner && owner) {
        QWidget* frame = owner->window();
        around = QRect(frame->mapToGlobal(QPoint(0, 0)), frame->size());
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        around = screen->availableGeometry();
    }
    // With no screen the rect stays invalid and the dialog keeps its position. Otherwise the
    // dialog's centre is moved onto the area's centre.
    if (around.isValid()) move(around.center() - rect().center());
}

void CompanyDetailWindow::keyPressEvent(QKeyEvent* event) {
    // No button of the window answers Escape: it leaves the window open.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
