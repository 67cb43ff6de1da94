#pragma once
#include "EditorTestSupport.h"

#include "catalogue/FrmSHXI_WEB.h"
#include "catalogue/PickerPictures.h"
#include "catalogue/frmLEBI_WEB.h"
#include "platform/KeyedTreeView.h"

#include <QComboBox>
#include <QLabel>

// The editors of the catalogue's structure against a stand-in active server: the attribute
// names (one list, read whole) and the category tree (read level by level).
class StructureEditorTest : public EditorTest {
protected:
    // Three attributes; 颜色 and 尺寸 are for goods, 时长 for services.
    static inline const QList<QStringList> Attributes = {{"11", "颜色"}, {"12", "尺寸"}, {"13", "时长"}};

    // The attribute editor on these rows, each attribute's name and scope answered to its own
    // detail request.
    template <class Window = FrmSHXI_WEB>
    Window* openAttributes(const QList<QStringList>& rows = Attributes) {
        service.replyTableWhen(FieldsPage, "STRDATA", "id,shxi,", rows);
        service.replyTableWhen(FieldsPage, "STOTHER", "id=11", {{"颜色", "0"}});
        service.replyTableWhen(FieldsPage, "STOTHER", "id=12", {{"尺寸", "0"}});
        service.replyTableWhen(FieldsPage, "STOTHER", "id=13", {{"时长", "1"}});
        return openEditor<Window>();
    }

    // The category tree: two top-level categories (茶 flagged, 瓷 not), 茶 has one child 绿茶,
    // the others have none. Each category's name is answered to its own name request.
    template <class Window = frmLEBI_WEB>
    Window* openCategories() {
        service.replyTableWhen(FieldsPage, "STOTHER", "P_ID=0", {{"5", "茶", "True"}, {"6", "瓷", "False"}});
        service.replyTableWhen(FieldsPage, "STOTHER", "P_ID=5", {{"7", "绿茶", "False"}});
        for (const char* id : {"6", "7", "30", "31"})
            service.replyTableWhen(FieldsPage, "STOTHER", QStringLiteral("P_ID=%1").arg(id), {});
        service.replyTableWhen(FieldsPage, "STOTHER", "ID=5", {{"茶"}});
        service.replyTableWhen(FieldsPage, "STOTHER", "ID=6", {{"瓷"}});
        service.replyTableWhen(FieldsPage, "STOTHER", "ID=7", {{"绿茶"}});
        service.replyTableWhen(FieldsPage, "STOTHER", "ID=0", {});
        return openEditor<Window>();
    }

    // The requests to the data page whose condition is `filter` ("P_ID=0", "ID=5", "id=12").
    QList<StandInService::Request> asked(const QString& filter) const {
        QList<StandInService::Request> out;
        for (const auto& r : service.requestsTo(FieldsPage))
            if (r.value("STOTHER") == filter) out.append(r);
        return out;
    }
    // Every data-page request's condition, in order.
    QStringList filters() const {
        QStringList out;
        for (const auto& r : service.requestsTo(FieldsPage)) out.append(r.value("STOTHER"));
        return out;
    }

    static KeyedTreeView* tree(QWidget* w) { return w->findChild<KeyedTreeView*>("TreeView1"); }
    static QTreeWidgetItem* root(QWidget* w) { return tree(w)->topLevelItem(0); }
    static QTreeWidgetItem* node(QWidget* w, const char* key) { return tree(w)->findKey(QString::fromLatin1(key)); }
    static QPoint textPoint(QTreeWidget* view, QTreeWidgetItem* item) {
        view->scrollToItem(item);
        const QRect r = view->visualItemRect(item);
        return QPoint(r.left() + 60, r.center().y());
    }
    // The node's check box lies at the left of its row.
    static QPoint boxPoint(QTreeWidget* view, QTreeWidgetItem* item) {
        view->scrollToItem(item);
        const QRect r = view->visualItemRect(item);
        return QPoint(r.left() + 10, r.center().y());
    }
    static void clickNode(QWidget* w, QTreeWidgetItem* item, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(tree(w)->viewport(), button, {}, textPoint(tree(w), item));
    }
    static void tickNode(QWidget* w, QTreeWidgetItem* item) {
        QTest::mouseClick(tree(w)->viewport(), Qt::LeftButton, {}, boxPoint(tree(w), item));
    }
    static QWidget* toolWidget(QWidget* w, const char* key) {
        return w->findChild<QToolBar*>("Toolbar1")->widgetForAction(action(w, key));
    }
    static void rename(QWidget* w, const QString& name) { replaceText(w, 0, name); }

    // Runs `act` while the server has gone, when `down`: its requests then fail as transfers
    // (the windows keep the address they were opened with).
    void serverDownIf(bool down, const std::function<void()>& act) {
        service.setAway(down);
        act();
        service.setAway(false);
    }
    // A case of a table starts afresh: no window, no requests.
    void startAfresh() {
        WindowRegistry::unloadAll();
        service.clearRequests();
    }
};
