#include "editor/PagedListPane.h"

#include "editor/EditorPictures.h"
#include "platform/KeyedListView.h"
#include "platform/Twips.h"

#include <QEvent>
#include <QFont>
#include <QToolButton>

#include <cmath>

PagedListPane::PagedListPane(const PagedList& pages, Base base, RowAdder addRow, QObject* window)
    : PagedListPane(pages, std::move(base), std::move(addRow), window, NextButton()) {}

PagedListPane::PagedListPane(const PagedList& pages, Base base, RowAdder addRow, QObject* window,
                             const NextButton& button)
    : QObject(window), pages_(pages), base_(std::move(base)), addRow_(std::move(addRow)), window_(window),
      list_(new KeyedListView), next_(new QToolButton(list_)), shownFromStart_(button.shownFromStart),
      floatingPointTip_(button.floatingPointTip) {
    list_->setObjectName(QStringLiteral("ListView1"));
    list_->installEventFilter(this);
    rows_ = list_->viewport();
    rows_->installEventFilter(this);
    // The caption "2" in the Marlett font is an arrow down there; the picture shows it here.
    next_->setObjectName(button.name);
    next_->setText(QStringLiteral("2"));
    QFont symbols(QStringLiteral("Marlett"));
    if (button.pointSize > 0) symbols.setPointSize(button.pointSize);
    next_->setFont(symbols);
    next_->setIcon(EditorPictures::more());
    next_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    next_->setFixedSize(Twips::size(button.widthTwips, button.heightTwips));
    next_->setVisible(shownFromStart_);
    connect(next_, &QToolButton::clicked, this, &PagedListPane::nextPage);
    placeNextButton();
}

void PagedListPane::open() {
    currentPage_ = 1;
    pages_.pageCount(window_, base_(), pageCount_);
    // A button shown from the start stays until a click finds no page left.
    if (!shownFromStart_) {
        if (pageCount_ > 1) next_->setToolTip(tipFor(1));
        next_->setVisible(pageCount_ > 1);
    }
    placeNextButton();
    loadPage(1);
}

void PagedListPane::nextPage() {
    if (currentPage_ < pageCount_) {
        ++currentPage_;
        next_->setToolTip(tipFor(currentPage_));
        loadPage(currentPage_);
    } else {
        next_->hide();
        placeNextButton();
    }
}

void PagedListPane::restart(const QString& filter) {
    list_->clearItems();
    currentPage_ = 1;
    pages_.filter = filter;
    loadPage(1);
    pages_.pageCount(window_, base_(), pageCount_);
    if (pageCount_ > 1) next_->setToolTip(tipFor(1));
    next_->setVisible(pageCount_ > 1);
    placeNextButton();
}

QString PagedListPane::tipFor(int page) const {
    const qint64 percent = floatingPointTip_
                               ? static_cast<qint64>(std::floor(static_cast<double>(page) / pageCount_ * 100))
                               : static_cast<qint64>(page) * 100 / pageCount_;
    return QString::number(percent) + QLatin1Char('%');
}

bool PagedListPane::loadPage(int page) {
    return pages_.page(window_, base_(), page, [this](GetHtml& html) { addRow_(html, list_); });
}

void PagedListPane::placeNextButton() {
    // While the button shows, the list keeps a strip below its rows as high as the button and
    // its 30-twip gap, and the button stands in that strip 30 twips in from the rows' right end
    // and from the list's bottom: in the list's lower right corner, clear of the scroll bar, and
    // over no row, also when the rows fill the list exactly and no scroll bar shows. Without the
    // button the rows take the whole list.
    list_->setBottomMargin(next_->isHidden() ? 0 : next_->height() + Twips::pixels(30));
    const QRect rows = list_->viewport()->geometry();
    next_->move(rows.right() + 1 - Twips::pixels(30) - next_->width(), rows.bottom() + 1);
    next_->raise();
}

bool PagedListPane::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == list_ || watched == rows_) && event->type() == QEvent::Resize) placeNextButton();
    return QObject::eventFilter(watched, event);
}
