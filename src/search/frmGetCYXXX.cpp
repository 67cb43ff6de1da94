/*
 * Configures CompanyDetailWindow for the producer's detail window. The base and id lambdas read
 * App::Addressing and App::Selection each time they are called, not once at construction.
 */
#include "search/frmGetCYXXX.h"

#include "core/AppState.h"

frmGetCYXXX::frmGetCYXXX(QWidget* owner)
    : CompanyDetailWindow({.name = QStringLiteral("frmGetCYXXX"),
                           .caption = QStringLiteral("生产商详细信息"),
                           .base = [] { return App::Addressing.WebServerUrl + App::Addressing.WebLinkPath; },
                           .page = QStringLiteral("detail_fields.asp"),
                           .table = QStringLiteral("CYXX"),
                           .id = [] { return App::Selection.SelChyeId; },
                           .valueColumnLessTwips = 1000,
                           .placement = Placement::CentreOfScreen},
                          owner) {}
