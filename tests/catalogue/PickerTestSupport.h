#pragma once
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "platform/KeyedTreeView.h"
#include "platform/Modal.h"

#include "DialogScript.h"
#include "ModalScript.h"
#include "StandInService.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>

// The pickers against a stand-in that plays both hosts: the central service answers under
// "/link/" by the name 127.0.0.1, the enterprise's own (active) host under "/shop/link/" by
// the name localhost; the Host header of each request tells which one the client addressed.
class PickerTest : public ScriptedTest {
protected:
    static inline const QString CentralPage = QStringLiteral("/link/select_fields.asp");
    static inline const QString OwnHostPage = QStringLiteral("/shop/link/select_fields.asp");
    QString centralHost() const { return service.host(); }
    QString ownHost() const { return QStringLiteral("localhost:%1").arg(service.port()); }

    void SetUp() override {
        App::Addressing.ActiveServerUrl = QStringLiteral("http://localhost:%1").arg(service.port());
        App::Addressing.LinkPath = QStringLiteral("/shop/link/");
        App::Addressing.WebServerUrl = service.url();
        App::Addressing.WebLinkPath = QStringLiteral("/link/");
    }
    void TearDown() override {
        WindowRegistry::unloadAll();
        ScriptedTest::TearDown();
    }

    // Shows the picker modally; the user (the step) finds it on the screen as exec shows it.
    static int showModally(QDialog* picker, const std::function<void(QDialog*)>& act) {
        ModalScript::expect([act](QDialog* d) {
            d->show();
            d->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            act(d);
        });
        return Modal::exec(picker);
    }

    static void clickButton(QDialog* d, const char* name) {
        auto* button = d->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static QTreeWidget* view(QDialog* d) { return d->findChild<QTreeWidget*>(); }
    // The middle of a list's row, or of a tree node's picture and text.
    static QPoint centreOf(QTreeWidget* v, QTreeWidgetItem* item) {
        if (auto* tree = qobject_cast<KeyedTreeView*>(v)) return tree->nodeRect(item).center();
        return v->visualItemRect(item).center();
    }
    // A point of the list below its last row.
    static QPoint emptySpace(QTreeWidget* v) { return QPoint(v->viewport()->width() / 2, v->viewport()->height() - 4); }
    static void click(QTreeWidget* v, const QPoint& at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(v->viewport(), button, {}, at);
    }
    static void doubleClick(QTreeWidget* v, const QPoint& at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseDClick(v->viewport(), button, {}, at);
    }

    static QStringList texts(QTreeWidget* v, int column = 0) {
        QStringList out;
        for (int i = 0; i < v->topLevelItemCount(); ++i) out << v->topLevelItem(i)->text(column);
        return out;
    }

    // Where a window stands when centred on the screen and raised by 855 twips.
    static QPoint raisedCentre(QWidget* w) {
        const QRect screen = w->screen()->geometry();
        return QPoint(screen.left() + (screen.width() - w->width()) / 2,
                      screen.top() + (screen.height() - w->height()) / 2 - 855 / 15);
    }

    StandInService service;
};
