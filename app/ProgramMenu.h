#pragma once
#include "core/MenuRow.h"

#include <QList>

// The program's menus and toolbar: the one table of which entry opens which window, and how
// MakeEnabled treats it. This is the only place that names the windows of every part of the
// program; a window joins the menus by its row here.
namespace ProgramMenu {
const QList<MenuRow>& rows();
}
