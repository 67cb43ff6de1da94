/*
 * Runs pdftotext with -bbox on a PDF and keeps each word it finds, with its page and box, in
 * points. It then checks those boxes against a Report's layout, whose positions are in twips, 20
 * to a point. span() turns a control into its left and right edges on the page, and within() tests
 * a word against such a span with 0.05 pt of room. expectSection() and expectInsideTheLayout() are
 * built on both and report gtest failures.
 */
#include "DrawnWords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/FittedText.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
constexpr double TwipsPerPoint = 20.0;
// The room for rounding between twips turned into points and the coordinates pdftotext prints.
constexpr double Tolerance = 0.05; // points

std::string where(const DrawnWords::Word& w) {
    return QStringLiteral("\"%1\" on page %2 at %3..%4 pt, %5..%6 pt down")
        .arg(w.text)
        .arg(w.page)
        .arg(w.box.left())
        .arg(w.box.right())
        .arg(w.box.top())
        .arg(w.box.bottom())
        .toStdString();
}

// Pictures and rectangles draw no words, so only the other kinds give spans a word may lie in.
bool isText(Report::Control::Kind kind) {
    using Kind = Report::Control::Kind;
    return kind != Kind::Picture && kind != Kind::Rectangle;
}
} // namespace

DrawnWords::DrawnWords(const QString& pdfPath) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    EXPECT_FALSE(tool.isEmpty()) << "pdftotext (poppler-utils) is part of the set-up";
    QProcess run;
    run.start(tool, {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-")});
    EXPECT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    // Matches either a page tag, which only advances the page count, or a word element with its
    // four coordinates and its text. The count starts at 0, so the first page tag makes it 1.
    static const QRegularExpression tag(QString::fromLatin1(
        R"re(<page |<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re"));
    int page = 0;
    const QString out = QString::fromUtf8(run.readAllStandardOutput());
    for (auto it = tag.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        QString text = m.captured(5);
        // pdftotext writes the words as XML, so its entities are turned back into characters.
        // "&amp;" goes last, so that "&amp;lt;" becomes "&lt;" and not "<".
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&#39;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words_.append({page, text, QRectF(topLeft, bottomRight)});
    }
}

QList<DrawnWords::Word> DrawnWords::reading(const QString& text) const {
    QList<Word> found;
    for (const Word& w : words_)
        if (w.text == text) found.append(w);
    return found;
}

QPair<double, double> DrawnWords::span(const Report& report, Report::SectionKind kind, const QString& name, int level) {
    const Report::Section* section = report.section(kind, level);
    EXPECT_NE(section, nullptr);
    if (section)
        for (const Report::Control& c : section->controls)
            if (c.name == name) {
                // A control's twips are measured from the left margin, so the margin is added. A
                // 1440-twip margin and a control at 720 twips give (1440+720)/20 = 108 pt, and a
                // width of 2880 twips ends it at 108+144 = 252 pt.
                const double left = (report.marginsTwips().left() + c.twips.left()) / TwipsPerPoint;
                return {left, left + c.twips.width() / TwipsPerPoint};
            }
    ADD_FAILURE() << "no control " << name.toStdString();
    // After the failure is recorded, a span of 0..0 is returned so the caller can go on.
    return {0, 0};
}

bool DrawnWords::within(const Word& word, const QPair<double, double>& span) {
    // The word must lie wholly inside the span, with 0.05 pt of room at each end. For the span
    // 108..252 a word from 107.96 to 252.04 passes, and one starting at 107.9 does not.
    return word.box.left() >= span.first - Tolerance && word.box.right() <= span.second + Tolerance;
}

void DrawnWords::expectSection(const Report& report, Report::SectionKind kind, int level, const QList<Field>& fields) const {
    // A control's words stand around the middle of its height.
    constexpr double Height = 3.0; // points of room above and below
    const Report::Section* section = report.section(kind, level);
    ASSERT_NE(section, nullptr);
    // The vertical middle of a control, in points from its section's top. If the section has no
    // such control, a failure is recorded and 0 is returned.
    const auto middle = [section](const QString& name) {
        for (const Report::Control& c : section->controls)
            if (c.name == name) return (c.twips.top() + c.twips.height() / 2.0) / TwipsPerPoint;
        ADD_FAILURE() << "no control " << name.toStdString();
        return 0.0;
    };
    // The words a field shows on `page` at the section's top `top` (points from the page's top).
    QString read; // what the last field looked at shows
    // Takes the words on `page` that lie inside the control's span and whose middles are within 3
    // pt of the section's top plus the control's middle. It joins them left to right with single
    // blanks, keeps the result in `read` for the failure message, and compares it with the value
    // after simplified() has collapsed its whitespace.
    const auto shows = [&](const Field& f, int page, double top) {
        const QPair<double, double> box = span(report, kind, f.control, level);
        const double y = top + middle(f.control);
        QList<Word> inside; // the words inside the control's box, left to right
        for (const Word& w : words_)
            if (w.page == page && within(w, box) && std::abs(w.box.center().y() - y) <= Height) inside.append(w);
        std::sort(inside.begin(), inside.end(), [](const Word& a, const Word& b) { return a.box.left() < b.box.left(); });
        QStringList texts;
        for (const Word& w : inside) texts << w.text;
        const QString text = read = texts.join(QLatin1Char(' '));
        // A cut text ends in the ellipsis, and what comes before it is a shorter beginning of the
        // value. For the value "Hello World", "Hello W…" keeps "Hello W", 7 characters against 11
        // and a beginning of it, so it counts as cut.
        const auto cut = [&text, &f] {
            if (!text.endsWith(FittedText::Ellipsis)) return false;
            const QString kept = text.chopped(FittedText::Ellipsis.size());
            return kept.size() < f.value.simplified().size() && f.value.simplified().startsWith(kept);
        };
        switch (f.shown) {
        case Shown::Whole:
            return text == f.value.simplified();
        case Shown::Cut:
            return cut();
        case Shown::WholeOrCut:
            return text == f.value.simplified() || cut();
        case Shown::Overflow:
            // Any non-empty beginning of the overflow marks passes, since a narrow box may show
            // only some of them.
            return !text.isEmpty() && FittedText::Overflow.startsWith(text);
        }
        return false;
    };
    // Every place where the first field shows its value gives the section's top; the other fields
    // must show theirs at the same top.
    const Field& first = fields.value(0);
    bool found = false;
    // Each word is tried as a place where the first field shows: the section's top follows as the
    // word's middle less the control's middle. The first word where the whole first field reads
    // right fixes that top, every field is then checked at it, and the loop ends. A value repeated
    // in the other instances is never looked at.
    for (const Word& w : words_) {
        const double top = w.box.center().y() - middle(first.control);
        if (!within(w, span(report, kind, first.control, level)) || !shows(first, w.page, top)) continue;
        found = true;
        for (const Field& f : fields)
            EXPECT_TRUE(shows(f, w.page, top)) << f.control.toStdString() << " does not show " << f.value.toStdString()
                                               << " in its box on page " << w.page << " (section top " << top
                                               << " pt) but \"" << read.toStdString() << "\"";
        break;
    }
    EXPECT_TRUE(found) << first.control.toStdString() << " does not show " << first.value.toStdString() << " in its box";
}

void DrawnWords::expectInsideTheLayout(const Report& report) const {
    QList<QPair<double, double>> spans;
    // Gathers the spans of the text controls of every section kind, at levels 0 up to the number
    // of group levels; a section missing at a level is skipped.
    for (const Report::SectionKind kind :
         {Report::SectionKind::ReportHeader, Report::SectionKind::PageHeader, Report::SectionKind::GroupHeader,
          Report::SectionKind::Detail, Report::SectionKind::GroupFooter, Report::SectionKind::PageFooter,
          Report::SectionKind::ReportFooter})
        for (int level = 0; level <= report.levels().size(); ++level)
            if (const Report::Section* section = report.section(kind, level))
                for (const Report::Control& c : section->controls)
                    if (isText(c.kind)) spans.append(span(report, kind, c.name, level));
    // The report's own span runs from the left margin across its width.
    const double left = report.marginsTwips().left() / TwipsPerPoint;
    const QPair<double, double> page{left, left + report.widthTwips() / TwipsPerPoint};
    for (const Word& w : words_) {
        EXPECT_TRUE(within(w, page)) << where(w) << " runs past the report's width";
        EXPECT_TRUE(std::any_of(spans.cbegin(), spans.cend(), [&w](const auto& s) { return within(w, s); }))
            << where(w) << " lies in no control's box";
    }
    // Compares every pair of words on the same page. They share a line when their vertical ranges
    // overlap, and must then stand apart, with 0.05 pt of overlap allowed: a word ending at 100.03
    // next to one starting at 100 still passes, since 100.03 ≤ 100.05.
    for (qsizetype i = 0; i < words_.size(); ++i)
        for (qsizetype j = i + 1; j < words_.size(); ++j) {
            const Word& a = words_[i];
            const Word& b = words_[j];
            if (a.page != b.page) continue;
            const bool oneLine = a.box.top() < b.box.bottom() && b.box.top() < a.box.bottom();
            const bool apart = a.box.right() <= b.box.left() + Tolerance || b.box.right() <= a.box.left() + Tolerance;
            EXPECT_TRUE(!oneLine || apart) << where(a) << " overlaps " << where(b);
        }
}
