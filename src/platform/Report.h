#pragma once
#include <QColor>
#include <QDate>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <QHash>

#include <deque>
#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class Recordset;
class ShapedRecordset;

// A report layout of the report runtime: sections of controls placed in twips, bound to the
// rows of a record set, laid out page by page and drawn with QPainter on any paged device (the
// preview's printer, a printer, a PDF file).
//
// A layout has a width, page margins and a font, a caption and an icon for its preview window,
// and its sections. The flow of a report is built from bands, each a section drawn once at a
// height on a page: the page header at the top of every page, the page footer at the bottom of
// every page, and between them one detail band per row of the data, in the rows' order; a band
// that does not fit in the room left on a page begins the next page. The layout of the pages
// is made once per drawing, in time linear in the rows, so that every page knows the number of
// pages.
//
// A layout may also bind the levels of a shaped record set (setLevels: the level names, top
// first, matched without regard to letter case): every row of an upper level then brings its
// group header, the bands of its chapter of the level below, and its group footer; the detail
// band stands once per row of the lowest level. The report header opens the first page (above
// the page header) and the report footer closes the flow.
//
// Controls: a label (a fixed text), a field (a column of the current row of its level, found
// by name without regard to letter case; a field without a level reads the top level; a column
// the data lacks prints nothing), a sum (the total of a column of the lowest level over the
// rows of the band's group: all rows in the report footer, the rows under its group in a group
// footer, the row itself in a detail band), a picture, a rectangle (filled with a colour, or
// an outline), the current page's number, the number of pages, and the current date in the
// long date format of the user's locale (which a label's text may also hold: "%p", "%P" and
// "%d" stand for the page's number, the number of pages and the date). A field or a sum may
// carry a number format ("0.000": three decimals, rounded half away from zero on the value's 15
// significant decimal digits); without one a floating-point number shows in its general form
// with 15 significant digits (a whole number without ".0") and any other value as its text.
// Texts stand on one line, a little in from both sides of their control, and never run past
// it (see FittedText). A field is a figure or a text by what it holds, as its layout declares
// it, never by what its value looks like: a figure (an amount, a price, a quantity, boxes, tax,
// a date; and every sum, page number and label with a placeholder) too wide is drawn smaller,
// down to 5 points, and shows "###" when it still does not fit; a text (a code, an order or
// product number, a name, a postcode, a telephone, an account or tax number, a ship method),
// digits only or not, is drawn smaller, down to 5 points, then cut after its last whole
// character that fits with "…" marking the cut; a caption of the layout is drawn smaller, then
// cut (never inside a number).
//
// A report may be copied, bound or not: the copy reads its own sections.
class Report {
public:
    enum class SectionKind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter };

    // What a field holds, which decides how its value is fitted to its box.
    enum class Value { Figure, Text };

    struct Control {
        enum class Kind { Label, Field, Sum, Picture, Rectangle, PageNumber, PageCount, Date };
        Kind kind = Kind::Label;
        Value value = Value::Figure;   // a field's: a figure or a text
        QString name;
        QRect twips;                   // left, top, width, height within the section
        QString text;                  // a label's text; a field's or a sum's column
        QString level;                 // a field's level name (empty: the top level)
        QString format;                // a field's or a sum's number format (empty: general)
        Qt::Alignment align = Qt::AlignLeft;
        std::optional<QFont> font;     // none: the report's font
        QColor fill;                   // a rectangle's fill; invalid: outline only
        QIcon picture;
    };

    struct Section {
        SectionKind kind = SectionKind::Detail;
        QString name;
        int heightTwips = 0;
        int level = 0; // a group section's level: 1 for the top level's groups
        QList<Control> controls;
    };

    // Controls, as the layouts name them.
    static Control label(const QString& name, const QRect& twips, const QString& text,
                         Qt::Alignment align = Qt::AlignLeft);
    static Control field(const QString& name, const QRect& twips, const QString& column, Value value,
                         Qt::Alignment align = Qt::AlignLeft);
    static Control field(const QString& name, const QRect& twips, const QString& level, const QString& column,
                         const QString& format, Value value, Qt::Alignment align = Qt::AlignLeft);
    static Control sum(const QString& name, const QRect& twips, const QString& column, const QString& format = {},
                       Qt::Alignment align = Qt::AlignLeft);
    static Control picture(const QString& name, const QRect& twips, const QIcon& picture);
    static Control rectangle(const QString& name, const QRect& twips, const QColor& fill = QColor());
    static Control pageNumber(const QString& name, const QRect& twips, Qt::Alignment align = Qt::AlignLeft);
    static Control pageCount(const QString& name, const QRect& twips, Qt::Alignment align = Qt::AlignLeft);
    static Control date(const QString& name, const QRect& twips, Qt::Alignment align = Qt::AlignLeft);

    // 宋体 at `points`, with the CJK faces of this desktop standing in where it is missing.
    static QFont songTi(double points);

    Report();
    ~Report();

    void setCaption(const QString& caption) { caption_ = caption; }
    QString caption() const { return caption_; }
    void setIcon(const QIcon& icon) { icon_ = icon; }
    QIcon icon() const { return icon_; }
    void setWidthTwips(int twips) { width_ = twips; }
    int widthTwips() const { return width_; }
    void setMarginsTwips(int left, int top, int right, int bottom);
    QMargins marginsTwips() const { return QMargins(margins_[0], margins_[1], margins_[2], margins_[3]); }
    void setFont(const QFont& font) { font_ = font; }
    QFont font() const { return font_; }

    // The level names of the shaped record sets the layout binds, top first (none: the rows of
    // a plain record set, or the top level of a shaped one).
    void setLevels(const QStringList& names) { levelNames_ = names; }
    QStringList levels() const { return levelNames_; }

    // Adds a section (one of each kind; a group header and footer for each level from 1) and
    // returns it for its controls; it stays in place while further sections are added.
    // A section's height when its layout gives none: a quarter of an inch.
    static constexpr int DefaultSectionHeightTwips = 360;
    Section& addSection(SectionKind kind, const QString& name, int heightTwips = DefaultSectionHeightTwips,
                        int level = 0);
    const Section* section(SectionKind kind, int level = 0) const;

    // The rows the report prints: the record set's columns and its rows as they are now. A
    // shaped record set gives its levels down to the layout's lowest; a chapter the layout names
    // and the record set lacks fails with DbError::ItemNotFound. Walking its chapters moves the
    // shaped record set's cursor (it stands after its last row afterwards).
    void setDataSource(const Recordset& rows);
    void setDataSource(const ShapedRecordset& rows);
    // The rows of the lowest level bound.
    qsizetype rowCount() const { return levels_.empty() ? 0 : static_cast<qsizetype>(levels_.back().rows.size()); }

    // Gives the device the report's page: A4, portrait, the report's margins.
    void preparePage(QPagedPaintDevice* device) const;
    // Draws every page on the device (its page as preparePage left it); returns the number of
    // pages. The date printed is today's.
    int print(QPagedPaintDevice* device) const;
    // Writes the report to a PDF file; false when the file cannot be written.
    bool writePdf(const QString& path) const;

private:
    // One level of the bound data: its columns and all its rows, in the order of the walk.
    struct Level {
        QHash<QString, int> columns; // column names in lower case -> index
        std::vector<QVariantList> rows;
    };
    // One band of the flow between the page headers and footers: its section (an index into
    // sections_, so that a copy of a bound report reads its own sections), the row of each level
    // it stands in (-1: none), and its sums (an index into sums_, -1: none).
    struct Item {
        size_t section;
        std::vector<qsizetype> at;
        qsizetype sums = -1;
    };
    struct Band {
        const Section* section;
        qsizetype item; // -1: a band of the page (header, footer)
        int topTwips;
    };
    using Page = std::vector<Band>;
    void clearData();
    void bindLevel(size_t depth, const QStringList& columns);
    void walk(const ShapedRecordset* shaped, const Recordset& rows, size_t depth, std::vector<qsizetype>& at);
    // The index of the section of `kind` and `level` in sections_ (-1: none).
    qsizetype sectionIndex(SectionKind kind, int level = 0) const;
    void addItem(SectionKind kind, int level, const std::vector<qsizetype>& at, qsizetype sums = -1);
    std::vector<Page> layOut(int pageHeightTwips) const;
    void drawBand(QPainter& painter, const Band& band, double dpiX, double dpiY, int page, int pages,
                  const QString& today) const;
    QString fieldText(const Control& control, qsizetype item) const;
    QString sumText(const Control& control, qsizetype item) const;

    QString caption_;
    QIcon icon_;
    int width_ = 0;
    int margins_[4] = {720, 720, 720, 720};
    QFont font_;
    std::deque<Section> sections_;
    QStringList levelNames_;
    std::vector<Level> levels_;
    std::vector<Item> flow_;
    QStringList sumColumns_;                 // the columns summed, in lower case
    std::vector<int> sumIndex_;              // their index in the lowest level (-1: missing)
    std::vector<std::vector<double>> open_;  // the sums of the groups being walked, report first
    std::vector<std::vector<double>> sums_;  // the sums of the bands that show them
};
