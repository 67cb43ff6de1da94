#pragma once
#include <QDialog>

#include <functional>

// Plays the user of modal windows: each modal window shown takes the next queued step, which
// acts on the dialog (sets fields, clicks buttons) and leaves it closed or hidden. A modal
// window with no step queued fails the running test and is rejected.
namespace ModalScript {
using Step = std::function<void(QDialog* dialog)>;

void install();
void expect(Step step);
// The number of modal windows shown since the last reset.
int shownCount();
void reset();
void checkAllUsed();
} // namespace ModalScript
