// A record made by 增加 and not yet saved, in every list editor on the frame that makes one:
// the user leaves it for another record and comes back (by a click, or by a tick of its box),
// or clicks it while it is the one shown. Coming back shows the values 增加 gave it, not the
// fields of the record visited nor the edits made before leaving, and 保存 sends and stores
// those values as a new record; a click on it while shown keeps the boxes as typed.
#include "../content/ContentEditorTest.h"

#include "catalogue/FrmFUWU.h"
#include "catalogue/FrmXIMU.h"

#include <QComboBox>

namespace {
const QString Owner = QStringLiteral(" and qiye_id=4711");
} // namespace

class NewRecordTest : public ContentEditorTest {
protected:
    void SetUp() override {
        ContentEditorTest::SetUp();
        App::Login.OnlineMode = 1;
    }
    void TearDown() override {
        App::Login.OnlineMode = 0;
        ContentEditorTest::TearDown();
    }

    // Two local rows of the enterprise in the offline editors' table.
    static void addLocalRows(const QString& table) {
        GetData data;
        data.DBExec(QStringLiteral("DELETE FROM %1").arg(table));
        for (const char* name : {"茶叶", "瓷器"})
            data.DBExec(QStringLiteral("INSERT INTO %1 (QIYE_ID, qiye, R_ID, XIMU_NO, XIMU, JIGEX, ZHKO, JISH, SHXI, NOTH) "
                                       "VALUES (3, '禾木商行', 40, 'N-1', ?, 12.5, '18.50', '介绍', '红,', 1)")
                            .arg(table),
                        {QString::fromUtf8(name)});
    }
    // The local row the upload gave this server id (its number, name and market price).
    static QStringList localRow(const QString& table, qint64 serverId) {
        for (const QVariantList& row : localRows(table, "R_ID, XIMU_NO, XIMU, ZHKO"))
            if (row[0].toLongLong() == serverId) return {row[1].toString(), row[2].toString(), row[3].toString()};
        return {};
    }
    template <class T>
    T* openLocal() {
        T* w = WindowRegistry::load<T>();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
    static QStringList texts(QWidget* w, const QList<int>& boxes, const QList<int>& tags = {}) {
        QStringList out;
        for (const int b : boxes) out.append(text(w, b));
        for (const int t : tags) out.append(QStringLiteral("tag %1: ").arg(t) + tag(w, t));
        return out;
    }
    // The last update's values of these fields.
    QStringList sent(const QStringList& fields) const {
        QStringList out;
        const auto ups = updates();
        if (ups.isEmpty()) return out;
        for (const QString& f : fields) out.append(f + QLatin1Char('=') + ups.last().value(f));
        return out;
    }
};

TEST_F(NewRecordTest, ComingBackToAnUnsavedNewRowShowsWhatAddGaveItAndSavesIt) {
    enum class Back { Click, Tick };
    struct Case {
        const char* name;
        std::function<QWidget*()> open;
        int before;                         // a row opened before 增加 (-1: none)
        int visited;                        // the row with a key visited in between
        std::function<QStringList(QWidget*)> shown;
        QStringList added;                  // what `shown` gives right after 增加
        int nameBox;                        // a box the user types into
        const char* saveKey;
        bool asksOnLeaving;                 // leaving a modified row asks (answered No)
        QList<QPair<int, QString>> typedBeforeSave; // boxes the save needs typed
        QString stother;                    // the condition of the new record's update
        QString nameField;                  // the field the name box is sent as
        std::function<QStringList(bool ticked)> expectedSent; // the update's fields and values
        QStringList fields;
        QString localTable;                 // the table keeping a copy of the saved record
        QString localName;                  // the copy's name
    };
    const auto noth = [](bool ticked) { return QStringLiteral("NOTH=") + (ticked ? "True" : "False"); };
    const QList<Case> cases = {
        {"offline products", [this] { addLocalRows("XIMU"); return openLocal<FrmXIMU>(); }, -1, 1,
         [](QWidget* w) { return texts(w, {0, 1, 2, 3, 4, 8, 9}, {4}); },
         {"NO", "新添商品", "0", "", "", "", "", "tag 4: 0"}, 1, "Save", false, {{3, "15"}},
         "id=0" + Owner, "XIMU",
         [&](bool t) { return QStringList{"XIMU_NO=NO", "XIMU=新添商品", "JIGEX=0", "ZHKO=15", "LEBI_ID=0", "LEBI=", "SHXI=", noth(t)}; },
         {"XIMU_NO", "XIMU", "JIGEX", "ZHKO", "LEBI_ID", "LEBI", "SHXI", "NOTH"}, "XIMU", "新添商品"},
        {"offline services", [this] { addLocalRows("FUWU"); return openLocal<FrmFUWU>(); }, -1, 1,
         [](QWidget* w) { return texts(w, {0, 1, 2, 3, 8, 9}); }, {"NO", "新添服务", "0", "", "", ""}, 1, "Save", false, {},
         "id=0" + Owner, "XIMU",
         [&](bool t) { return QStringList{"XIMU_NO=NO", "XIMU=新添服务", "JIGEX=0", "ZHKO=", noth(t)}; },
         {"XIMU_NO", "XIMU", "JIGEX", "ZHKO", "NOTH"}, "FUWU", "新添服务"},
        {"online products", [this] { return openOn(Editor::Product); }, -1, 1,
         [](QWidget* w) { return texts(w, {1, 2, 3, 4, 6, 8, 9, 10}, {6}); },
         {"NO", "新添商品", "0", "", "", "", "", "", "tag 6: 0"}, 2, "Update", false, {}, "id=0" + Owner, "XIMU",
         [&](bool t) { return QStringList{"LEBI_ID=0", "XIMU_NO=NO", "XIMU=新添商品", "LEBI=", "SHXI=", "JIGEX=0", "ZHKO=", noth(t)}; },
         {"LEBI_ID", "XIMU_NO", "XIMU", "LEBI", "SHXI", "JIGEX", "ZHKO", "NOTH"}, "XIMU", "新添商品"},
        {"online services", [this] { return openOn(Editor::Service); }, -1, 1,
         [](QWidget* w) { return texts(w, {1, 2, 3, 4, 8, 9, 10}); }, {"NO", "新添服务", "0", "", "", "", ""}, 2, "Update",
         false, {}, "id=0", "XIMU",
         [&](bool t) { return QStringList{"XIMU_NO=NO", "XIMU=新添服务", "SHXI=", "JIGEX=0", "ZHKO=", noth(t)}; },
         {"XIMU_NO", "XIMU", "SHXI", "JIGEX", "ZHKO", "NOTH"}, "FUWU", "新添服务"},
        {"online other items", [this] { return openOn(Editor::OtherItems); }, -1, 1,
         [](QWidget* w) { return texts(w, {1, 2, 3, 4, 6, 7, 8, 9, 10, 11}, {6, 7, 8}); },
         {"NO", "新添", "0", "", "", "", "", "", "", "", "tag 6: 0", "tag 7: 0", "tag 8: 0"}, 2, "Update", false, {},
         "id=0", "XIMU",
         [&](bool t) {
             return QStringList{"SHEN_ID=0", "AREA_ID=0", "LEBI_ID=0", "XIMU_NO=NO", "XIMU=新添", "SHEN=", "AREA=",
                                "LEBI=", "SHXI=", "JIGEX=0", "ZHKO=", noth(t)};
         },
         {"SHEN_ID", "AREA_ID", "LEBI_ID", "XIMU_NO", "XIMU", "SHEN", "AREA", "LEBI", "SHXI", "JIGEX", "ZHKO", "NOTH"}, "", ""},
        {"surveys",
         [this] {
             service.replyTableWhen(FieldsPage, "STOTHER", "QIYE_ID=4711", {{"11", "茶叶", "5", "True"}, {"12", "瓷器", "0", "False"}});
             service.replyTableWhen(FieldsPage, "STOTHER", "id=11", {{"2", "喜欢喝茶吗", "茶叶", "谢谢参与"}});
             service.replyTableWhen(FieldsPage, "STOTHER", "id=12", {{"3", "喜欢瓷器吗", "瓷器", "多谢"}});
             service.replyTableWhen(FieldsPage, "STOTHER", "id=0", {});
             return openEditor<FrmQUST_WEB>();
         },
         -1, 1, [](QWidget* w) { return texts(w, {0, 1, 2, 3}); }, {"1", "调查名称", "新添项目", "谢谢"}, 2, "Update", true, {},
         "id=0" + Owner, "QUST",
         [&](bool t) { return QStringList{"QUST_NO=调查名称", "QUST=新添项目", "ANSW=谢谢", noth(t)}; },
         {"QUST_NO", "QUST", "ANSW", "NOTH"}, "", ""},
        {"attribute names",
         [this] {
             service.replyTableWhen(FieldsPage, "STOTHER", "id=0", {});
             return openAttributes();
         },
         2, 0,
         [](QWidget* w) {
             return QStringList{text(w, 0), "scope " + QString::number(w->findChild<QComboBox*>("ComboXZ")->currentIndex())};
         },
         // The attribute opened last before 增加 is 时长, a service attribute.
         {"新添属性", "scope 1"}, 0, "Update", false, {}, "id=0", "SHXI",
         [](bool) { return QStringList{"SHXI=新添属性", "XUZE=1"}; }, {"SHXI", "XUZE"}, "", ""},
    };

    for (const Case& c : cases) {
        for (const Back back : {Back::Click, Back::Tick}) {
            SCOPED_TRACE(std::string(c.name) + (back == Back::Click ? ", back by a click" : ", back by a tick"));
            startAfresh();
            DialogScript::reset();
            QWidget* w = c.open();
            QTreeWidget* v = list(w);
            const int listed = v->topLevelItemCount();
            ASSERT_GT(listed, c.visited);
            if (c.before >= 0) clickRow(w, c.before);

            // 增加, an edit, another row, and back.
            clickTool(w, "Add");
            ASSERT_EQ(v->topLevelItemCount(), listed + 1);
            const int added = listed;
            EXPECT_EQ(c.shown(w), c.added);
            replaceText(w, c.nameBox, "改");
            // Where leaving a modified record asks, No drops the edits.
            if (c.asksOnLeaving) DialogScript::expect(Dialogs::No);
            clickRow(w, c.visited);
            EXPECT_EQ(v->currentItem(), v->topLevelItem(c.visited));
            EXPECT_NE(c.shown(w), c.added) << "the row visited shows fields of its own";
            if (back == Back::Click) clickRow(w, added);
            else tickRow(w, added);
            EXPECT_EQ(v->currentItem(), v->topLevelItem(added));
            EXPECT_EQ(c.shown(w), c.added);
            EXPECT_TRUE(action(w, c.saveKey)->isEnabled());

            // 保存 sends (and keeps) the values 增加 gave the row, as a new record.
            for (const auto& [box, typed] : c.typedBeforeSave) replaceText(w, box, typed);
            service.replyTable(UpdatePage, {{"501"}});
            clickTool(w, c.saveKey);
            waitForTransfers();
            auto ups = updates();
            ASSERT_EQ(ups.size(), 1);
            EXPECT_EQ(ups[0].value("stother"), c.stother);
            const bool ticked = back == Back::Click;
            EXPECT_EQ(sent(c.fields), c.expectedSent(ticked));
            EXPECT_FALSE(KeyedItems::key(v->topLevelItem(added)).isEmpty());
            EXPECT_EQ(v->topLevelItemCount(), listed + 1);
            // The focus leaves the boxes while they hold what the save took (增加 empties the
            // market price, which may not be left empty).
            v->setFocus();
            if (!c.localTable.isEmpty()) {
                EXPECT_EQ(localRow(c.localTable, 501).value(1), c.localName);
            }

            // Another new row, typed in and clicked while it is shown: the boxes stay as typed.
            clickTool(w, "Add");
            const int second = listed + 1;
            replaceText(w, c.nameBox, "新名");
            // A modified record clicked where leaving asks: No, and the boxes still stay as typed.
            if (c.asksOnLeaving) DialogScript::expect(Dialogs::No);
            clickRow(w, second);
            EXPECT_EQ(v->currentItem(), v->topLevelItem(second));
            EXPECT_EQ(text(w, c.nameBox), "新名");
            for (const auto& [box, typed] : c.typedBeforeSave) replaceText(w, box, typed);
            service.replyTable(UpdatePage, {{"502"}});
            clickTool(w, c.saveKey);
            waitForTransfers();
            ups = updates();
            ASSERT_EQ(ups.size(), 2);
            EXPECT_EQ(ups[1].value("stother"), c.stother);
            EXPECT_EQ(ups[1].value(c.nameField), "新名");
            if (!c.localTable.isEmpty()) {
                EXPECT_EQ(localRow(c.localTable, 502).value(1), "新名");
            }
            EXPECT_EQ(v->topLevelItemCount(), listed + 2);
        }
    }
}
