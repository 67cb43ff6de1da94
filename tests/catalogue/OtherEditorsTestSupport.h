#pragma once
#include "EditorTestSupport.h"

#include "catalogue/FrmMUMU_WEB.h"
#include "catalogue/FrmTUPI_WEB.h"
#include "editor/FieldBoxes.h"

// The other-items editor and the picture-record editor against a stand-in that plays the
// active server under "/link/" and the central service (the province and area pickers' rows)
// under "/central/", with a fresh "data.mdb".
class OtherEditorsTest : public EditorTest {
protected:
    static inline const QString CentralPage = QStringLiteral("/central/select_fields.asp");

    // The fields of rows 12 and 13 in each editor.
    static inline const QStringList OtherDetail = {"12", "L-12", "瓷器", "88", "八折", "3", "北京", "31",
                                                   "朝阳", "7", "餐具", "红,大,", "介绍", "留言"};
    static inline const QStringList OtherDetail13 = {"13", "L-13", "丝绸", "50", "", "1", "天津", "",
                                                     "", "8", "布料", "", "丝绸介绍", "丝绸留言"};
    static inline const QStringList PictureDetail = {"12", "瓷器图", "http://img/12", "瓷器介绍", "瓷器留言"};
    static inline const QStringList PictureDetail13 = {"13", "丝绸图", "http://img/13", "丝绸介绍", "丝绸留言"};

    enum class Kind { OtherItems, PictureRecords };
    struct EditorKind {
        const char* name;
        Kind kind;
        QString owner;     // what the update's and the posts' condition adds to "id=<id>"
        int nameBox;       // the box of the name
        int introBox;      // the box of the introduction
        QStringList names; // the names of rows 12 and 13 as their fields give them
        QString intro;     // the introduction of row 12
    };
    static inline const QList<EditorKind> BothEditors = {
        {"other items", Kind::OtherItems, "", 2, 10, {"瓷器", "丝绸"}, "介绍"},
        {"picture records", Kind::PictureRecords, " and qiye_id=4711", 1, 8, {"瓷器图", "丝绸图"}, "瓷器介绍"},
    };

    void SetUp() override {
        EditorTest::SetUp();
        App::Addressing.WebServerUrl = service.url();
        App::Addressing.WebLinkPath = QStringLiteral("/central/");
    }

    // The editor opened on `rows` (id, name, views, shown), the fields of rows 12 and 13 ready.
    QWidget* openOn(Kind kind, const QList<QStringList>& rows = ThreeRows) {
        if (kind == Kind::OtherItems) {
            serveList(1, rows);
            service.replyTableWhen(FieldsPage, "STOTHER", "id=12", {OtherDetail});
            service.replyTableWhen(FieldsPage, "STOTHER", "id=13", {OtherDetail13});
            return openEditor<FrmMUMU_WEB>();
        }
        service.replyTableWhen(FieldsPage, "STOTHER", "QIYE_ID=4711", rows);
        service.replyTableWhen(FieldsPage, "STOTHER", "id=12", {PictureDetail});
        service.replyTableWhen(FieldsPage, "STOTHER", "id=13", {PictureDetail13});
        return openEditor<FrmTUPI_WEB>();
    }
    // A case of a table starts afresh: no window, no requests, and the update answers id 12.
    QWidget* reopenOn(Kind kind) {
        WindowRegistry::unloadAll();
        service.clearRequests();
        DialogScript::reset();
        service.replyTable(UpdatePage, {{"12"}});
        return openOn(kind);
    }

    static QString tag(QWidget* w, int i) { return w->findChild<FieldBoxes*>()->tag(i); }
    // The detail requests sent so far, as their conditions.
    QStringList detailsAsked() const {
        QStringList out;
        for (const auto& r : service.requestsTo(FieldsPage))
            if (r.value("STOTHER").startsWith("id=")) out << r.value("STOTHER");
        return out;
    }
};
