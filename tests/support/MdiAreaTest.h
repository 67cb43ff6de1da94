#pragma once
#include "DialogScript.h"

#include "core/WindowRegistry.h"

#include <QMdiArea>

// A test whose child windows open in a client area of their own, as in the main window.
class MdiAreaTest : public ScriptedTest {
protected:
    void SetUp() override {
        area.resize(800, 600);
        area.show();
        WindowRegistry::setMdiArea(&area);
    }
    void TearDown() override {
        WindowRegistry::unloadAll();
        WindowRegistry::setMdiArea(nullptr);
        ScriptedTest::TearDown();
    }
    QMdiArea area;
};
