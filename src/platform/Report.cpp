#include "platform/Report.h"

#include "platform/DbError.h"
#include "platform/FittedText.h"
#include "platform/Recordset.h"
#include "platform/ShapedRecordset.h"

#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {
constexpr double TwipsPerInch = 1440.0;
// How far a text stands in from each side of its control.
constexpr int TextInsetTwips = 15;

Report::Control control(Report::Control::Kind kind, const QString& name, const QRect& twips, const QString& text,
                        Qt::Alignment align) {
    Report::Control c;
    c.kind = kind;
    c.name = name;
    c.twips = twips;
    c.text = text;
    c.align = align;
    return c;
}

// A rectangle in twips, `top` twips down the printable area, in the device's units.
QRectF onDevice(const QRect& twips, int top, double dpiX, double dpiY) {
    return QRectF(twips.left() * dpiX / TwipsPerInch, (twips.top() + top) * dpiY / TwipsPerInch,
                  twips.width() * dpiX / TwipsPerInch, twips.height() * dpiY / TwipsPerInch);
}
} // namespace

Report::Control Report::label(const QString& name, const QRect& twips, const QString& text, Qt::Alignment align) {
    return control(Control::Kind::Label, name, twips, text, align);
}

Report::Control Report::field(const QString& name, const QRect& twips, const QString& column, Value value,
                              Qt::Alignment align) {
    Control c = control(Control::Kind::Field, name, twips, column, align);
    c.value = value;
    return c;
}

Report::Control Report::field(const QString& name, const QRect& twips, const QString& level, const QString& column,
                              const QString& format, Value value, Qt::Alignment align) {
    Control c = control(Control::Kind::Field, name, twips, column, align);
    c.level = level;
    c.format = format;
    c.value = value;
    return c;
}

Report::Control Report::sum(const QString& name, const QRect& twips, const QString& column, const QString& format,
                            Qt::Alignment align) {
    Control c = control(Control::Kind::Sum, name, twips, column, align);
    c.format = format;
    return c;
}

Report::Control Report::picture(const QString& name, const QRect& twips, const QIcon& picture) {
    Control c = control(Control::Kind::Picture, name, twips, {}, Qt::AlignLeft);
    c.picture = picture;
    return c;
}

Report::Control Report::rectangle(const QString& name, const QRect& twips, const QColor& fill) {
    Control c = control(Control::Kind::Rectangle, name, twips, {}, Qt::AlignLeft);
    c.fill = fill;
    return c;
}

Report::Control Report::pageNumber(const QString& name, const QRect& twips, Qt::Alignment align) {
    return control(Control::Kind::PageNumber, name, twips, {}, align);
}

Report::Control Report::pageCount(const QString& name, const QRect& twips, Qt::Alignment align) {
    return control(Control::Kind::PageCount, name, twips, {}, align);
}

Report::Control Report::date(const QString& name, const QRect& twips, Qt::Alignment align) {
    return control(Control::Kind::Date, name, twips, {}, align);
}

QFont Report::songTi(double points) {
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSizeF(points);
    return font;
}

Report::Report() = default;
Report::~Report() = default;

void Report::setMarginsTwips(int left, int top, int right, int bottom) {
    margins_[0] = left;
    margins_[1] = top;
    margins_[2] = right;
    margins_[3] = bottom;
}

Report::Section& Report::addSection(SectionKind kind, const QString& name, int heightTwips, int level) {
    Q_ASSERT_X(!section(kind, level), "Report::addSection", "one section of each kind and level");
    sections_.push_back(Section{kind, name, heightTwips, level, {}});
    return sections_.back();
}

qsizetype Report::sectionIndex(SectionKind kind, int level) const {
    for (size_t i = 0; i < sections_.size(); ++i)
        if (sections_[i].kind == kind && sections_[i].level == level) return static_cast<qsizetype>(i);
    return -1;
}

const Report::Section* Report::section(SectionKind kind, int level) const {
    const qsizetype i = sectionIndex(kind, level);
    return i < 0 ? nullptr : &sections_[static_cast<size_t>(i)];
}

void Report::clearData() {
    levels_.assign(static_cast<size_t>(std::max<qsizetype>(1, levelNames_.size())), Level{});
    flow_.clear();
    sums_.clear();
    sumColumns_.clear();
    sumIndex_.clear();
    for (const Section& s : sections_)
        for (const Control& c : s.controls)
            if (c.kind == Control::Kind::Sum && !sumColumns_.contains(c.text.toLower())) sumColumns_ << c.text.toLower();
    open_.assign(1, std::vector<double>(static_cast<size_t>(sumColumns_.size()), 0.0));
}

void Report::bindLevel(size_t depth, const QStringList& columns) {
    Level& level = levels_[depth];
    if (!level.columns.isEmpty()) return;
    for (int i = 0; i < columns.size(); ++i) level.columns.insert(columns[i].toLower(), i);
    if (depth + 1 == levels_.size())
        for (const QString& column : sumColumns_) sumIndex_.push_back(level.columns.value(column, -1));
}

void Report::addItem(SectionKind kind, int level, const std::vector<qsizetype>& at, qsizetype sums) {
    const qsizetype section = sectionIndex(kind, level);
    if (section >= 0) flow_.push_back(Item{static_cast<size_t>(section), at, sums});
}

// Walks the rows of one level in their order: each row of an upper level brings its group
// header, its chapter of the level below and its group footer with the sums of the lines met
// meanwhile; each row of the lowest level is a detail band and adds to every sum still open.
void Report::walk(const ShapedRecordset* shaped, const Recordset& rows, size_t depth, std::vector<qsizetype>& at) {
    bindLevel(depth, rows.fieldNames());
    Level& level = levels_[depth];
    const bool lowest = depth + 1 == levels_.size();
    const std::vector<QVariantList> values = rows.snapshotRows();
    const int group = static_cast<int>(depth) + 1;
    ShapedRecordset cursor;
    if (!lowest && !values.empty()) {
        cursor = *shaped;
        cursor.MoveFirst();
    }
    for (const QVariantList& row : values) {
        at[depth] = static_cast<qsizetype>(level.rows.size());
        level.rows.push_back(row);
        if (lowest) {
            for (size_t i = 0; i < sumIndex_.size(); ++i) {
                const int column = sumIndex_[i];
                const double v = column >= 0 && column < row.size() ? row[column].toDouble() : 0.0;
                for (std::vector<double>& open : open_) open[i] += v;
            }
            addItem(SectionKind::Detail, 0, at);
            continue;
        }
        addItem(SectionKind::GroupHeader, group, at);
        open_.emplace_back(static_cast<size_t>(sumColumns_.size()), 0.0);
        const ShapedRecordset chapter = cursor.chapter(levelNames_[group]);
        walk(&chapter, chapter, depth + 1, at);
        at[depth + 1] = -1;
        sums_.push_back(std::move(open_.back()));
        open_.pop_back();
        addItem(SectionKind::GroupFooter, group, at, static_cast<qsizetype>(sums_.size()) - 1);
        cursor.MoveNext();
    }
}

void Report::setDataSource(const Recordset& rows) {
    clearData();
    levels_.resize(1);
    std::vector<qsizetype> at(1, -1);
    addItem(SectionKind::ReportHeader, 0, at);
    walk(nullptr, rows, 0, at);
    at.assign(at.size(), -1);
    sums_.push_back(open_.front());
    addItem(SectionKind::ReportFooter, 0, at, static_cast<qsizetype>(sums_.size()) - 1);
}

void Report::setDataSource(const ShapedRecordset& rows) {
    clearData();
    if (!levelNames_.isEmpty() && rows.name().compare(levelNames_.front(), Qt::CaseInsensitive) != 0)
        throw DbError(DbError::ItemNotFound, QStringLiteral("No level %1.").arg(levelNames_.front()));
    std::vector<qsizetype> at(levels_.size(), -1);
    addItem(SectionKind::ReportHeader, 0, at);
    walk(&rows, rows, 0, at);
    at.assign(at.size(), -1);
    sums_.push_back(open_.front());
    addItem(SectionKind::ReportFooter, 0, at, static_cast<qsizetype>(sums_.size()) - 1);
}

void Report::preparePage(QPagedPaintDevice* device) const {
    const QMarginsF margins(margins_[0] / TwipsPerInch, margins_[1] / TwipsPerInch, margins_[2] / TwipsPerInch,
                            margins_[3] / TwipsPerInch);
    device->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins, QPageLayout::Inch,
                                      QMarginsF(0, 0, 0, 0)));
}

std::vector<Report::Page> Report::layOut(int pageHeightTwips) const {
    const Section* header = section(SectionKind::PageHeader);
    const Section* footer = section(SectionKind::PageFooter);
    const int headerHeight = header ? header->heightTwips : 0;
    const int bodyEnd = pageHeightTwips - (footer ? footer->heightTwips : 0);

    std::vector<Page> pages;
    int y = 0;
    int bodyStart = 0;
    auto beginPage = [&](int reportHeaderHeight) {
        pages.emplace_back();
        y = reportHeaderHeight;
        if (header) pages.back().push_back({header, -1, y});
        y += headerHeight;
        bodyStart = y;
    };
    qsizetype first = 0;
    const Section* opening = flow_.empty() ? nullptr : &sections_[flow_.front().section];
    if (opening && opening->kind != SectionKind::ReportHeader) opening = nullptr;
    beginPage(opening ? opening->heightTwips : 0);
    if (opening) {
        pages.back().push_back({opening, 0, 0});
        first = 1;
    }
    for (qsizetype item = first; item < static_cast<qsizetype>(flow_.size()); ++item) {
        const Section* band = &sections_[flow_[static_cast<size_t>(item)].section];
        // A band that does not fit begins a new page, unless the page holds no band of the
        // body yet (a band taller than the room would otherwise never be placed).
        if (y + band->heightTwips > bodyEnd && y > bodyStart) beginPage(0);
        pages.back().push_back({band, item, y});
        y += band->heightTwips;
    }
    if (footer)
        for (Page& page : pages) page.push_back({footer, -1, bodyEnd});
    return pages;
}

namespace {
// `v` with `decimals` decimals, rounded half away from zero on the decimal number the double
// stands for (its first 15 significant digits), not on its binary value: 1.0005, stored a little
// below itself, gives "1.001" with three decimals, and 10.4995 gives "10.500", as the classic
// number format prints them. A value that rounds to zero prints without a sign.
QString fixedText(double v, int decimals) {
    if (!std::isfinite(v)) return QString::number(v, 'f', decimals);
    // "d.dddddddddddddde+x": the 15 significant digits and the power of ten of the first one.
    const QString scientific = QString::number(std::fabs(v), 'e', 14);
    const qsizetype mark = scientific.indexOf(QLatin1Char('e'));
    const QString digits = scientific.left(mark).remove(QLatin1Char('.'));
    const int exponent = QStringView(scientific).mid(mark + 1).toInt();
    // The digits down to the last decimal kept: the value times 10^decimals as a whole number.
    const qsizetype keep = exponent + 1 + decimals;
    QString whole;
    if (keep >= digits.size()) {
        whole = digits + QString(keep - digits.size(), QLatin1Char('0'));
    } else if (keep >= 0) {
        whole = digits.left(keep);
        if (digits[keep] >= u'5') {
            qsizetype i = keep - 1;
            for (; i >= 0 && whole[i] == u'9'; --i) whole[i] = u'0';
            if (i >= 0) whole[i] = QChar(whole[i].unicode() + 1);
            else whole.prepend(QLatin1Char('1'));
        }
    }
    const bool zero = std::all_of(whole.cbegin(), whole.cend(), [](QChar c) { return c == u'0'; });
    if (whole.size() <= decimals) whole.prepend(QString(decimals + 1 - whole.size(), QLatin1Char('0')));
    if (decimals > 0) whole.insert(whole.size() - decimals, QLatin1Char('.'));
    return v < 0 && !zero ? QLatin1Char('-') + whole : whole;
}

// A value as a layout's control prints it. With a number format ("0.000": three decimals) a
// number gets exactly that many decimals. Without one, a floating-point number is written in its
// general form with 15 significant digits (57.9, not the 57.900000000000006 a sum of 12.3 and
// 45.6 holds; a whole number without ".0"); any other value as its text.
QString formatted(const QVariant& value, const QString& format) {
    if (value.isNull()) return value.toString();
    if (format.isEmpty()) {
        const int type = value.metaType().id();
        if (type != QMetaType::Double && type != QMetaType::Float) return value.toString();
        const double v = value.toDouble();
        return QString::number(v == 0 ? 0.0 : v, 'g', 15);
    }
    bool number = false;
    const double v = value.toDouble(&number);
    if (!number) return value.toString();
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    return fixedText(v, point < 0 ? 0 : static_cast<int>(format.size() - point - 1));
}

// How a control's text is fitted to its box, by what the control holds (never by the look of
// the value: a code of digits is a text): fields declared figures, sums, page numbers, the date
// and labels with the runtime's placeholders are drawn smaller (and never shown in part); the
// layout's own captions are drawn smaller, then cut; fields declared texts are drawn smaller,
// then cut at a whole character with "…" after it.
FittedText::Kind fitting(const Report::Control& c) {
    using Kind = Report::Control::Kind;
    switch (c.kind) {
    case Kind::Label:
        return c.text.contains(QLatin1Char('%')) ? FittedText::Kind::Figure : FittedText::Kind::Caption;
    case Kind::Field:
        return c.value == Report::Value::Text ? FittedText::Kind::Words : FittedText::Kind::Figure;
    default:
        return FittedText::Kind::Figure;
    }
}
} // namespace

QString Report::fieldText(const Control& c, qsizetype item) const {
    if (item < 0) return {};
    size_t depth = 0;
    if (!c.level.isEmpty()) {
        qsizetype named = 0;
        while (named < levelNames_.size() && levelNames_[named].compare(c.level, Qt::CaseInsensitive) != 0) ++named;
        if (named == levelNames_.size()) return {};
        depth = static_cast<size_t>(named);
    }
    if (depth >= levels_.size()) return {};
    const Item& band = flow_[static_cast<size_t>(item)];
    const qsizetype row = depth < band.at.size() ? band.at[depth] : -1;
    if (row < 0) return {};
    const Level& level = levels_[depth];
    const auto at = level.columns.constFind(c.text.toLower());
    if (at == level.columns.constEnd()) return {};
    const QVariantList& values = level.rows[static_cast<size_t>(row)];
    return *at < values.size() ? formatted(values[*at], c.format) : QString();
}

QString Report::sumText(const Control& c, qsizetype item) const {
    if (item < 0) return {};
    const Item& band = flow_[static_cast<size_t>(item)];
    const qsizetype column = sumColumns_.indexOf(c.text.toLower());
    // A column the lowest level lacks sums to nothing; before any row of that level was met
    // (no rows at all), every sum is 0.
    if (column < 0 || (static_cast<size_t>(column) < sumIndex_.size() && sumIndex_[static_cast<size_t>(column)] < 0))
        return {};
    if (band.sums >= 0) return formatted(sums_[static_cast<size_t>(band.sums)][static_cast<size_t>(column)], c.format);
    // A sum in a detail band: the line's own value.
    Control own = c;
    own.level = levelNames_.isEmpty() ? QString() : levelNames_.back();
    return fieldText(own, item);
}

void Report::drawBand(QPainter& painter, const Band& band, double dpiX, double dpiY, int page, int pages,
                      const QString& today) const {
    for (const Control& c : band.section->controls) {
        const QRectF r = onDevice(c.twips, band.topTwips, dpiX, dpiY);
        QString text;
        switch (c.kind) {
        case Control::Kind::Rectangle:
            if (c.fill.isValid()) painter.fillRect(r, c.fill);
            else painter.drawRect(r);
            continue;
        case Control::Kind::Picture:
            if (!c.picture.isNull()) painter.drawPixmap(r, c.picture.pixmap(r.size().toSize()), QRectF());
            continue;
        case Control::Kind::Label:
            // The runtime's placeholders: the page's number, the number of pages, the date.
            text = c.text;
            if (text.contains(QLatin1Char('%')))
                text.replace(QStringLiteral("%p"), QString::number(page))
                    .replace(QStringLiteral("%P"), QString::number(pages))
                    .replace(QStringLiteral("%d"), today);
            break;
        case Control::Kind::Field:
            text = fieldText(c, band.item);
            break;
        case Control::Kind::Sum:
            text = sumText(c, band.item);
            break;
        case Control::Kind::PageNumber:
            text = QString::number(page);
            break;
        case Control::Kind::PageCount:
            text = QString::number(pages);
            break;
        case Control::Kind::Date:
            text = today;
            break;
        }
        if (text.isEmpty()) continue;
        // Every text stays inside its control, a little in from both sides, so that the texts
        // of neighbouring controls (which may touch) never run together.
        const double inset = TextInsetTwips * dpiX / TwipsPerInch;
        const QRectF box = r.adjusted(inset, 0, -inset, 0);
        const FittedText fitted =
            FittedText::fit(text, fitting(c), c.font.value_or(font_), box.width(), painter.device());
        if (fitted.text.isEmpty()) continue;
        painter.setFont(fitted.font);
        painter.drawText(box, static_cast<int>(c.align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip),
                         fitted.text);
    }
}

int Report::print(QPagedPaintDevice* device) const {
    const double dpiX = device->logicalDpiX();
    const double dpiY = device->logicalDpiY();
    const QRect paint = device->pageLayout().paintRectPixels(device->logicalDpiY());
    const std::vector<Page> pages = layOut(static_cast<int>(paint.height() * TwipsPerInch / dpiY));
    // The long date in Chinese, as the rest of the program speaks it whatever the system's
    // language ("2026年12月14日星期一"); it also fits its box, which an English date does not.
    const QString today = QLocale(QLocale::Chinese, QLocale::China).toString(QDate::currentDate(), QLocale::LongFormat);

    QPainter painter;
    if (!painter.begin(device)) return 0;
    painter.setPen(QPen(Qt::black, 0));
    const int count = static_cast<int>(pages.size());
    for (int i = 0; i < count; ++i) {
        if (i > 0) device->newPage();
        for (const Band& band : pages[static_cast<size_t>(i)]) drawBand(painter, band, dpiX, dpiY, i + 1, count, today);
    }
    painter.end();
    return count;
}

bool Report::writePdf(const QString& path) const {
    QPdfWriter pdf(path);
    pdf.setResolution(600);
    pdf.setTitle(caption_);
    preparePage(&pdf);
    return print(&pdf) > 0;
}
