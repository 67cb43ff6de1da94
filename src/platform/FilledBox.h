#pragma once
#include <QString>

class QWidget;

// How the program fills a one-line box (a QLineEdit, or the text of an editable QComboBox): the
// box shows its text from the start. QLineEdit leaves its cursor at the end of a text set into
// it, which scrolls a text wider than the box to its end; a disabled box can never be scrolled
// back ("20261215-001" shown for "WS20261215-001"). Every box the program fills is filled here,
// by FieldBoxes for the editors' boxes and directly by the windows that keep their own.
class FilledBox {
public:
    // Sets the text; false when `box` is no one-line box (nothing is done). The same text again
    // reports no change, as QLineEdit does.
    static bool set(QWidget* box, const QString& text);
};
