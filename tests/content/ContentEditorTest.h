#pragma once
#include "../catalogue/StructureEditorTest.h"

#include "content/FrmQUST_WEB.h"
#include "content/FrmYHXX_WEB.h"
#include "content/frmPUBL_WEB.h"
#include "platform/Twips.h"

#include <QFrame>

// The survey editor, the forum window and the web-customer window against a stand-in active
// server ("/link/") and a second stand-in as the enterprise's own host ("/shop/link/").
class ContentEditorTest : public StructureEditorTest {
protected:
    static inline const QString DeletePage = QStringLiteral("/link/delete.asp");
    static inline const QString SiteFields = QStringLiteral("/shop/link/select_fields.asp");
    static inline const QString SiteUpdate = QStringLiteral("/shop/link/update.asp");

    void SetUp() override {
        StructureEditorTest::SetUp();
        App::Addressing.SiteUrl = site.url();
        App::Addressing.SiteLinkFolder = QStringLiteral("/shop/link/");
    }
    void TearDown() override {
        site.releaseAll();
        StructureEditorTest::TearDown();
    }

    // The requests to a page that are GETs with this value of `name`.
    static QList<StandInService::Request> where(const QList<StandInService::Request>& requests, const QString& name,
                                                const QString& value) {
        QList<StandInService::Request> out;
        for (const auto& r : requests)
            if (r.value(name) == value) out.append(r);
        return out;
    }
    QStringList keys(QWidget* w) const {
        QStringList out;
        for (int i = 0; i < list(w)->topLevelItemCount(); ++i) out.append(KeyedItems::key(list(w)->topLevelItem(i)));
        return out;
    }

    StandInService site;
};
