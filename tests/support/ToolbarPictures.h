#pragma once
#include <gtest/gtest.h>

#include <QAction>
#include <QIcon>
#include <QList>
#include <QPair>
#include <QString>
#include <QToolBar>

// Every button of the toolbar shows a picture, and each named one (key, icon name) shows the
// icon theme's picture of that name wherever the theme has it (Qt's standard picture stands in
// where it has none).
inline void expectThemedPictures(const QToolBar* bar, const QList<QPair<QString, QString>>& themed) {
    for (const QAction* a : bar->actions()) {
        if (a->isSeparator()) continue;
        EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
    }
    for (const auto& [key, name] : themed) {
        const QAction* button = nullptr;
        for (const QAction* a : bar->actions())
            if (a->objectName() == key) button = a;
        ASSERT_NE(button, nullptr) << key.toStdString();
        if (QIcon::hasThemeIcon(name)) {
            EXPECT_EQ(button->icon().name(), name) << key.toStdString();
        }
    }
}
