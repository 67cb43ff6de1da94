#pragma once
#include <QColor>
#include <QDate>
#include <QFont>
#include <QIcon>
#include <QList>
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
// that does not fit in the room left on a page begins the next page. A layout whose details
// print a chapter of a shaped record set (setDetailChapter) prints, for each row of the data,
// its group header, one detail band per row of its chapter, and its group footer; the group
// bands print the row's columns, the details their chapter row's. The layout of the pages
// is made once per drawing, in time linear in the rows, so that every page knows the number of
// pages.
//
// Controls: a label (a fixed text), a field (a column of the current row, found by name
// without regard to letter case; a column the data lacks prints nothing), a picture, a
// rectangle (filled with a colour, or an outline), the current page's number, the number of
// pages, and the current date in the long date format of the user's locale. Texts stand on one
// line; a field's text is clipped to the width of its control, the layout's own texts (labels,
// page numbers, the date, whose length follows the locale) are drawn whole.
class Report {
public:
    enum class SectionKind { PageHeader, GroupHeader, Detail, GroupFooter, PageFooter };

    struct Control {
        enum class Kind { Label, Field, Picture, Rectangle, PageNumber, PageCount, Date };
        Kind kind = Kind::Label;
        QString name;
        QRect twips;                   // left, top, width, height within the section
        QString text;                  // a label's text; a field's column
        Qt::Alignment align = Qt::AlignLeft;
        std::optional<QFont> font;     // none: the report's font
        QColor fill;                   // a rectangle's fill; invalid: outline only
        QIcon picture;
    };

    struct Section {
        SectionKind kind = SectionKind::Detail;
        QString name;
        int heightTwips = 0;
        QList<Control> controls;
    };

    // Controls, as the layouts name them.
    static Control label(const QString& name, const QRect& twips, const QString& text,
                         Qt::Alignment align = Qt::AlignLeft);
    static Control field(const QString& name, const QRect& twips, const QString& column,
                         Qt::Alignment align = Qt::AlignLeft);
    static Control picture(const QString& name, const QRect& twips, const QIcon& picture);
    static Control rectangle(const QString& name, const QRect& twips, const QColor& fill = QColor());
    static Control pageNumber(const QString& name, const QRect& twips, Qt::Alignment align = Qt::AlignLeft);
    static Control pageCount(const QString& name, const QRect& twips, Qt::Alignment align = Qt::AlignLeft);
    static Control date(const QString& name, const QRect& twips, Qt::Alignment align = Qt::AlignLeft);

    // 宋体 at `points`, with the CJK faces of this desktop standing in where it is missing.
    static QFont songTi(int points);

    Report();
    ~Report();

    void setCaption(const QString& caption) { caption_ = caption; }
    QString caption() const { return caption_; }
    void setIcon(const QIcon& icon) { icon_ = icon; }
    QIcon icon() const { return icon_; }
    void setWidthTwips(int twips) { width_ = twips; }
    int widthTwips() const { return width_; }
    void setMarginsTwips(int left, int top, int right, int bottom);
    void setFont(const QFont& font) { font_ = font; }
    QFont font() const { return font_; }

    // A section's height when its layout gives none: a quarter of an inch.
    static constexpr int DefaultSectionHeightTwips = 360;

    // Adds a section (one of each kind) and returns it for its controls; it stays in place
    // while further sections are added. A section without controls prints as blank room.
    Section& addSection(SectionKind kind, const QString& name, int heightTwips = DefaultSectionHeightTwips);
    const Section* section(SectionKind kind) const;

    // The details print the rows of the chapter `name` of each data row (none: the data rows).
    void setDetailChapter(const QString& name) { chapter_ = name; }
    QString detailChapter() const { return chapter_; }

    // The rows the report prints: the record set's columns and its rows as they are now; of a
    // shaped record set also each row's detail chapter (the record set's cursor moves over its
    // rows for that).
    void setDataSource(const Recordset& rows);
    void setDataSource(const ShapedRecordset& rows);
    qsizetype rowCount() const { return static_cast<qsizetype>(rows_.size()); }

    // Gives the device the report's page: A4, portrait, the report's margins.
    void preparePage(QPagedPaintDevice* device) const;
    // Draws every page on the device (its page as preparePage left it); returns the number of
    // pages. The date printed is today's.
    int print(QPagedPaintDevice* device) const;
    // Writes the report to a PDF file; false when the file cannot be written.
    bool writePdf(const QString& path) const;

private:
    struct Band {
        const Section* section;
        qsizetype row;   // -1: a band without a row
        qsizetype child; // -1: the row itself; else a row of the row's detail chapter
        int topTwips;
    };
    using Page = std::vector<Band>;
    std::vector<Page> layOut(int pageHeightTwips) const;
    void drawBand(QPainter& painter, const Band& band, double dpiX, double dpiY, int page, int pages,
                  const QString& today) const;
    QString fieldText(const Control& control, const Band& band) const;

    QString caption_;
    QIcon icon_;
    int width_ = 0;
    int margins_[4] = {720, 720, 720, 720};
    QFont font_;
    std::deque<Section> sections_;
    QHash<QString, int> columns_; // column names in lower case -> index
    std::vector<QVariantList> rows_;
    QString chapter_;
    QHash<QString, int> childColumns_;
    std::vector<std::vector<QVariantList>> children_; // per row: its chapter's rows
};
