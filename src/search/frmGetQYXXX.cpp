/*
 * Configures CompanyDetailWindow for the enterprise's detail window. The base and id lambdas read
 * App::Addressing and App::Selection each time they are called, not once at construction.
 */
#include "search/frmGetQYXXX.h"

#include "core/AppState.h"

frmGetQYXXX::frmGetQYXXX(QWidget* owner)
    : CompanyDetailWindow({.name = QStringLiteral("frmGetQYXXX"),
                           .caption = QStringLiteral("发行商详细信息"),
                           .base = [] { return App::Addressing.ActiveServerUrl + App::Addressing.LinkPath; },
                           .page = QStringLiteral("select_fields.asp"),
                           .table = QStringLiteral("QYXX"),
                           .id = [] { return App::Selection.SelQiyeId; },
                           .valueColumnLessTwips = 1260,
                           .placement = Placement::CentreOfOwner},
                          owner) {}
