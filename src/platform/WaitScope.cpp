#include "platform/WaitScope.h"

#include "platform/OutsideCloseFilter.h"

#include <QCoreApplication>

namespace {
OutsideCloseFilter& filter() {
    static OutsideCloseFilter f;
    return f;
}
} // namespace

WaitScope::WaitScope() {
    if (depth()++ == 0) QCoreApplication::instance()->installEventFilter(&filter());
}

WaitScope::~WaitScope() {
    if (--depth() == 0) QCoreApplication::instance()->removeEventFilter(&filter());
}

int& WaitScope::depth() {
    static int d = 0;
    return d;
}
