// The product details window: the product's fields and its attribute values under the names of
// the industry's attributes, the introduction on its own tab, and its unloading.
#include "catalogue/PickerPictures.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "orders/frmGetXIMUX.h"
#include "platform/KeyedItems.h"
#include "platform/KeyedListView.h"
#include "platform/Twips.h"

#include "MdiAreaTest.h"
#include "StandInService.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace {
// Both reads go to this one page; the replies below are told apart by the request's STABLE value,
// XIMU for the product and SHXI for the industry's attributes.
const QString FieldsPage = QStringLiteral("/link/select_fields.asp");

class ProductDetailsTest : public MdiAreaTest {
protected:
    void SetUp() override {
        MdiAreaTest::SetUp();
        App::Addressing.ActiveServerUrl = service.url();
        App::Addressing.LinkPath = QStringLiteral("/link/");
        // The product read asks for this id, as "id=31".
        App::Selection.SelXimuId = 31;
    }
    void TearDown() override {
        // Unloads any window a failed step left open, so that each test's find<frmGetXIMUX>()
        // starts from none.
        WindowRegistry::unloadAll();
        App::resetState();
        MdiAreaTest::TearDown();
    }
    // Nine values in the order of the fields the product read asks for (ximu … jish, shxi): the
    // first seven fill the fixed rows, jish fills the introduction, and `shxi` is the comma-ended
    // attribute values.
    void serveProduct(const QString& shxi) {
        service.replyTableWhen(FieldsPage, "STABLE", "XIMU",
                               {{"普洱", "P-31", "NO-31", "茶叶", "10", "12.5", "九折", "云南的茶", shxi}});
    }
    // Each row is an id and a name, with ids counting from 5. With two attributes, 尺码 therefore
    // gets id 6, which the window keys as "6 ID". At most three names exist, and the first is
    // padded with spaces so the test can see that the shown names are trimmed.
    void serveAttributes(int count) {
        QList<QStringList> rows;
        const QStringList names = {" 颜色 ", "尺码", "产地"};
        for (int i = 0; i < count; ++i) rows << QStringList{QString::number(i + 5), names[i]};
        service.replyTableWhen(FieldsPage, "STABLE", "SHXI", rows);
    }
    // The texts of column `c`, one per row, from top to bottom.
    static QStringList column(frmGetXIMUX* w, int c) {
        QStringList out;
        for (int i = 0; i < w->ListView1->count(); ++i) out << w->ListView1->itemAt(i)->text(c);
        return out;
    }
    // Opens the window as the order editor does; the step acts on it while it shows.
    void open(const std::function<void(frmGetXIMUX*)>& act) {
        // Runs `act` on the dialog once it is shown modally. The cast holds only because
        // ShowProduct opens a frmGetXIMUX.
        ModalScript::expect([act](QDialog* d) {
            d->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
            act(static_cast<frmGetXIMUX*>(d));
        });
        frmGetXIMUX::ShowProduct(&area);
    }

    StandInService service;
};
} // namespace

TEST_F(ProductDetailsTest, TheProductsFieldsAndAttributeValuesShowUnderTheirNames) {
    serveProduct("红色,XL,");
    serveAttributes(2);
    open([this](frmGetXIMUX* w) {
        EXPECT_EQ(w->windowTitle(), "商品详细信息");
        EXPECT_EQ(w->size(), Twips::size(5535, 6915));
        EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(w->windowFlags() & Qt::WindowMinMaxButtonsHint);
        const auto requests = service.requestsTo(FieldsPage);
        // The product first, then the attributes of industry 0 (HAYE_ID=0).
        ASSERT_EQ(requests.size(), 2);
        EXPECT_EQ(requests[0].names(), QStringList({"STABLE", "STRDATA", "STOTHER"}));
        EXPECT_EQ(requests[0].value("STRDATA"), "ximu,ximu_bh,ximu_no,lebi,gesh,jigex,zhko,jish,shxi,");
        EXPECT_EQ(requests[0].value("STOTHER"), "id=31");
        EXPECT_EQ(requests[1].names(), QStringList({"STABLE", "STRDATA", "STOTHER"}));
        EXPECT_EQ(requests[1].value("STABLE"), "SHXI");
        EXPECT_EQ(requests[1].value("STRDATA"), "id,shxi,");
        EXPECT_EQ(requests[1].value("STOTHER"), "HAYE_ID=0");

        EXPECT_EQ(w->ListView1->headerItem()->text(0), "名称");
        EXPECT_EQ(w->ListView1->headerItem()->text(1), "内容");
        // Seven fixed rows come first, then one row per attribute. With two attributes that makes
        // nine rows, and row 8 is 尺码.
        EXPECT_EQ(column(w, 0), QStringList({"名称", "编号", "编码", "类别", "包箱", "价格", "折扣", "颜色", "尺码"}));
        EXPECT_EQ(column(w, 1), QStringList({"普洱", "P-31", "NO-31", "茶叶", "10", "12.5", "九折", "红色", "XL"}));
        EXPECT_EQ(KeyedItems::key(w->ListView1->itemAt(8)), "6 ID");
        for (int i = 0; i < w->ListView1->count(); ++i)
            EXPECT_EQ(PickerPictures::pictureKey(w->ListView1->itemAt(i)), "Shxi");
        EXPECT_EQ(w->Text2->text(), "云南的茶");
        // Text1 keeps the raw shxi string, trailing comma included.
        EXPECT_EQ(w->Text1->text(), "红色,XL,");

        // Neither pane at opening, though 属性 is the selected tab; a click shows one, hides the other.
        EXPECT_EQ(w->TabStrip1->currentIndex(), 0);
        EXPECT_EQ(w->TabStrip1->tabText(0), "属性");
        EXPECT_EQ(w->TabStrip1->tabText(1), "介绍");
        EXPECT_FALSE(w->ListView1->isVisible());
        EXPECT_FALSE(w->Text2->isVisible());
        const auto clickTab = [w](int tab) {
            QTest::mouseClick(w->TabStrip1, Qt::LeftButton, {}, w->TabStrip1->tabRect(tab).center());
        };
        clickTab(0);
        EXPECT_TRUE(w->ListView1->isVisible());
        EXPECT_FALSE(w->Text2->isVisible());
        clickTab(1);
        EXPECT_FALSE(w->ListView1->isVisible());
        EXPECT_TRUE(w->Text2->isVisible());
        // The introduction pane takes exactly the list's place.
        EXPECT_EQ(w->Text2->geometry(), w->ListView1->geometry());
        // Clicking the tab that is already shown keeps its pane visible.
        clickTab(1);
        EXPECT_TRUE(w->Text2->isVisible());
        QTest::mouseClick(w->commandT, Qt::LeftButton);
    });
    EXPECT_EQ(WindowRegistry::find<frmGetXIMUX>(), nullptr) << "退出 unloads the window";
}

TEST_F(ProductDetailsTest, FillShxiValuesTakesTheCommaEndedPiecesForTheAttributeRows) {
    struct Case {
        const char* text;
        int attributes;
        QStringList shown;
    };
    // Only pieces that end in a comma fill rows, in order. "红色,XL" leaves the second row blank,
    // and pieces beyond the number of attribute rows are dropped. ";" is not a separator, and a
    // leading comma leaves the first row blank.
    const QList<Case> cases = {
        {"红色,XL,", 2, {"红色", "XL"}},
        {"红色,XL", 2, {"红色", ""}},
        {"红色,XL,大,", 2, {"红色", "XL"}},
        {"2;3,", 1, {"2;3"}},
        {",XL,", 2, {"", "XL"}},
        {"红色,", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        service.clearRequests();
        // An empty shxi leaves the attribute rows blank, so only FillShxiValues fills them.
        serveProduct(QString());
        serveAttributes(c.attributes);
        open([&c](frmGetXIMUX* w) {
            ASSERT_EQ(w->ListView1->count(), frmGetXIMUX::FixedRows + c.attributes);
            w->FillShxiValues(QString::fromUtf8(c.text));
            EXPECT_EQ(column(w, 1).mid(frmGetXIMUX::FixedRows), c.shown);
            w->close();
        });
    }
}

TEST_F(ProductDetailsTest, AFailedProductReadLeavesBlanksAndTheDesignText) {
    // A product without a row.
    service.replyTableWhen(FieldsPage, "STABLE", "XIMU", {});
    serveAttributes(1);
    open([](frmGetXIMUX* w) {
        // Seven fixed rows plus the one attribute row, all blank.
        EXPECT_EQ(column(w, 1), QStringList(8));
        // With no product row, Text1 keeps its design text.
        EXPECT_EQ(w->Text1->text(), "Text1");
        EXPECT_TRUE(w->Text2->text().isEmpty());
        // The close box unloads it as 退出 does.
        w->close();
    });
    EXPECT_EQ(WindowRegistry::find<frmGetXIMUX>(), nullptr);
    // Both requests failed: no attribute rows either.
    service.refuse(FieldsPage);
    open([](frmGetXIMUX* w) {
        EXPECT_EQ(column(w, 1), QStringList(7));
        EXPECT_EQ(w->Text1->text(), "Text1");
        w->close();
    });
}
