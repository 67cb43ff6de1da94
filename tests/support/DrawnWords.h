#pragma once
#include "platform/Report.h"

#include <QList>
#include <QRectF>
#include <QString>

// What a report drew, as `pdftotext -bbox` finds it in the PDF file (the extracted text alone
// would not show a text drawn past its box): every word with its page and its box, in points
// from the page's top left corner. A word is a run of characters without blanks.
class DrawnWords {
public:
    struct Word {
        int page; // from 1
        QString text;
        QRectF box;
    };

    explicit DrawnWords(const QString& pdfPath);

    const QList<Word>& all() const { return words_; }
    // The words that read exactly `text`.
    QList<Word> reading(const QString& text) const;

    // The horizontal span of the control `name` of a report's section (`level` for a group
    // section), in points from the page's left edge: its left and right edges.
    static QPair<double, double> span(const Report& report, Report::SectionKind kind, const QString& name, int level = 0);
    // Whether a word lies within the span (a rounding's worth of room allowed).
    static bool within(const Word& word, const QPair<double, double>& span);

    // A field's value as its control must show it: whole (drawn smaller where it is wider than
    // the box), cut (a beginning of it, up to a whole character, with "…" after it), either of
    // the two (a text whose fit depends on the font's widths), or as "###" (or the marks of it
    // that fit).
    enum class Shown { Whole, Cut, WholeOrCut, Overflow };
    struct Field {
        QString control;
        QString value;
        Shown shown = Shown::Whole;
    };
    // Checks (as gtest failures) that one instance of a section of `report` (`level` for a group
    // section) shows each of `fields` in its own control: the words of its value inside that
    // control's horizontal span, and at the height of that control within the one instance of
    // the section (a section's controls stand at the same offsets on every page).
    void expectSection(const Report& report, Report::SectionKind kind, int level, const QList<Field>& fields) const;

    // The checks that hold for every report (as gtest failures): every word lies within the
    // horizontal span of one of the layout's text controls, inside the report's width; the
    // words of one line never overlap.
    void expectInsideTheLayout(const Report& report) const;

private:
    QList<Word> words_;
};
