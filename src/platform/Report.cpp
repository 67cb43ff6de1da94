#include "platform/Report.h"

#include "platform/Recordset.h"
#include "platform/ShapedRecordset.h"

#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>

namespace {
constexpr double TwipsPerInch = 1440.0;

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

Report::Control Report::field(const QString& name, const QRect& twips, const QString& column, Qt::Alignment align) {
    return control(Control::Kind::Field, name, twips, column, align);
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

QFont Report::songTi(int points) {
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSize(points);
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

Report::Section& Report::addSection(SectionKind kind, const QString& name, int heightTwips) {
    Q_ASSERT_X(!section(kind), "Report::addSection", "one section of each kind");
    sections_.push_back(Section{kind, name, heightTwips, {}});
    return sections_.back();
}

const Report::Section* Report::section(SectionKind kind) const {
    for (const Section& s : sections_)
        if (s.kind == kind) return &s;
    return nullptr;
}

namespace {
QHash<QString, int> columnIndexes(const QStringList& names) {
    QHash<QString, int> columns;
    for (int i = 0; i < names.size(); ++i) columns.insert(names[i].toLower(), i);
    return columns;
}
} // namespace

void Report::setDataSource(const Recordset& rows) {
    columns_ = columnIndexes(rows.fieldNames());
    rows_ = rows.snapshotRows();
    childColumns_.clear();
    children_.assign(rows_.size(), {});
}

void Report::setDataSource(const ShapedRecordset& rows) {
    setDataSource(static_cast<const Recordset&>(rows));
    if (chapter_.isEmpty() || rows_.empty()) return;
    ShapedRecordset cursor = rows;
    cursor.MoveFirst();
    for (size_t row = 0; row < rows_.size() && !cursor.Eof(); ++row, cursor.MoveNext()) {
        const ShapedRecordset chapter = cursor.chapter(chapter_);
        if (childColumns_.isEmpty()) childColumns_ = columnIndexes(chapter.fieldNames());
        children_[row] = chapter.snapshotRows();
    }
}

void Report::preparePage(QPagedPaintDevice* device) const {
    const QMarginsF margins(margins_[0] / TwipsPerInch, margins_[1] / TwipsPerInch, margins_[2] / TwipsPerInch,
                            margins_[3] / TwipsPerInch);
    device->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins, QPageLayout::Inch,
                                      QMarginsF(0, 0, 0, 0)));
}

std::vector<Report::Page> Report::layOut(int pageHeightTwips) const {
    const Section* header = section(SectionKind::PageHeader);
    const Section* detail = section(SectionKind::Detail);
    const Section* footer = section(SectionKind::PageFooter);
    const int headerHeight = header ? header->heightTwips : 0;
    const int bodyEnd = pageHeightTwips - (footer ? footer->heightTwips : 0);

    std::vector<Page> pages;
    int y = 0;
    auto beginPage = [&] {
        pages.emplace_back();
        y = 0;
        if (header) pages.back().push_back({header, -1, -1, 0});
        y = headerHeight;
    };
    auto place = [&](const Section* section, qsizetype row, qsizetype child) {
        if (!section) return;
        // A band that does not fit begins a new page, unless the page holds no band of the
        // body yet (a band taller than the room would otherwise never be placed).
        if (y + section->heightTwips > bodyEnd && y > headerHeight) beginPage();
        pages.back().push_back({section, row, child, y});
        y += section->heightTwips;
    };
    beginPage();
    for (qsizetype row = 0; row < rowCount(); ++row) {
        if (chapter_.isEmpty()) {
            place(detail, row, -1);
            continue;
        }
        place(section(SectionKind::GroupHeader), row, -1);
        const auto children = static_cast<qsizetype>(children_[static_cast<size_t>(row)].size());
        for (qsizetype child = 0; child < children; ++child) place(detail, row, child);
        place(section(SectionKind::GroupFooter), row, -1);
    }
    if (footer)
        for (Page& page : pages) page.push_back({footer, -1, -1, bodyEnd});
    return pages;
}

QString Report::fieldText(const Control& c, const Band& band) const {
    if (band.row < 0) return {};
    const bool child = band.child >= 0;
    const QHash<QString, int>& columns = child ? childColumns_ : columns_;
    const auto at = columns.constFind(c.text.toLower());
    if (at == columns.constEnd()) return {};
    const QVariantList& values = child ? children_[static_cast<size_t>(band.row)][static_cast<size_t>(band.child)]
                                       : rows_[static_cast<size_t>(band.row)];
    return *at < values.size() ? values[*at].toString() : QString();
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
            text = c.text;
            break;
        case Control::Kind::Field:
            text = fieldText(c, band);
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
        painter.setFont(c.font.value_or(font_));
        const int flags = static_cast<int>(c.align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip);
        // A field's text wider than its control is clipped to the control's width (the line may
        // stand a little above and below it); any other text is drawn whole.
        if (c.kind != Control::Kind::Field || painter.fontMetrics().horizontalAdvance(text) <= r.width()) {
            painter.drawText(r, flags, text);
            continue;
        }
        painter.save();
        painter.setClipRect(r.adjusted(0, -r.height(), 0, r.height()));
        painter.drawText(r, flags, text);
        painter.restore();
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
