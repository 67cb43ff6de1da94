#pragma once
#include <functional>

class QDialog;

// Every modal window is shown through here. The program runs the dialog's own event loop;
// tests replace the runner with a script that acts on the dialog and closes it.
namespace Modal {
using Runner = std::function<int(QDialog* dialog)>;

// Shows the dialog modally and returns its result. Afterwards the hooks run (the tray icon
// goes back from its waiting picture).
int exec(QDialog* dialog);

void setRunner(Runner runner); // an empty runner restores the real one
// Returns a number that removeAfterHook takes.
int addAfterHook(std::function<void()> hook);
void removeAfterHook(int id);
} // namespace Modal
