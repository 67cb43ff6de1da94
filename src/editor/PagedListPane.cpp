#include "editor/PagedListPane.h"

#include "editor/EditorPictures.h"
#include "platform/KeyedListView.h"
#include "platform/Twips.h"

#include <QEvent>
#include <QFont>
#include <QPointer>
#include <QToolButton>

#include <cmath>
#include <optional>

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
    const QPointer<PagedListPane> self(this);
    partialPage_ = 0;
    partialKeys_.clear();
    currentPage_ = 0;
    QString failure;
    std::optional<QString> told;
    if (!readCount(failure)) told = CountNotRead(failure);
    if (!self) return;
    const bool firstRead = loadPage(1, failure);
    if (!self) return;
    if (!firstRead && !told) told = PageNotRead(1, failure);
    // A button shown from the start stays until a click finds no page left.
    if (!shownFromStart_) showNextButton();
    placeNextButton();
    if (told) emit readFailed(*told);
}

void PagedListPane::nextPage() {
    const QPointer<PagedListPane> self(this);
    QString failure;
    if (!countRead_) {
        const bool read = readCount(failure);
        if (!self) return;
        if (!read) {
            emit readFailed(CountNotRead(failure));
            return;
        }
    }
    // Page 1 not read yet is asked again whatever the count (a count without rows keeps the
    // count of the list before).
    if (currentPage_ == 0 || currentPage_ < pageCount_) {
        const int page = currentPage_ + 1;
        const bool read = loadPage(page, failure);
        if (!self) return;
        if (!read) {
            emit readFailed(PageNotRead(page, failure));
            return;
        }
        // Page 1 asked again after a count without rows: no share of pages to tell.
        next_->setToolTip(pageCount_ > 0 ? tipFor(currentPage_) : QString());
    } else {
        next_->hide();
        placeNextButton();
    }
}

void PagedListPane::restart(const QString& filter) {
    const QPointer<PagedListPane> self(this);
    list_->clearItems();
    partialPage_ = 0;
    partialKeys_.clear();
    currentPage_ = 0;
    pages_.filter = filter;
    QString failure;
    std::optional<QString> told;
    if (!loadPage(1, failure)) told = PageNotRead(1, failure);
    if (!self) return;
    const bool countRead = readCount(failure);
    if (!self) return;
    if (!countRead && !told) told = CountNotRead(failure);
    showNextButton();
    placeNextButton();
    if (told) emit readFailed(*told);
}

QString PagedListPane::PageNotRead(int page, const QString& reason) {
    return QStringLiteral("列表第%1页没有读到：%2").arg(page).arg(reason);
}

QString PagedListPane::CountNotRead(const QString& reason) { return QStringLiteral("列表的页数没有读到：%1").arg(reason); }

void PagedListPane::showNextButton() {
    // Shown while more pages are there, and while a read is to be asked again: the count, or page 1.
    if (pageCount_ > 1) next_->setToolTip(tipFor(currentPage_));
    else if (!countRead_ || currentPage_ == 0) next_->setToolTip(QString());
    next_->setVisible(pageCount_ > 1 || !countRead_ || currentPage_ == 0);
}

QString PagedListPane::tipFor(int page) const {
    const qint64 percent = floatingPointTip_
                               ? static_cast<qint64>(std::floor(static_cast<double>(page) / pageCount_ * 100))
                               : static_cast<qint64>(page) * 100 / pageCount_;
    return QString::number(percent) + QLatin1Char('%');
}

bool PagedListPane::readCount(QString& failure) {
    countRead_ = pages_.pageCount(window_, base_(), pageCount_, &failure);
    // A count not read is none: the count of the list before does not stand in for it.
    if (!countRead_) pageCount_ = 0;
    return countRead_;
}

bool PagedListPane::loadPage(int page, QString& failure) {
    // The rows read are the page's (the windows tag rows with the current page).
    const int before = currentPage_;
    currentPage_ = page;
    // A page asked again after a read that stopped halfway finds the rows that read listed: they
    // are passed over. Any other row whose key is listed ends the page, which then counts as read.
    const QSet<QString> listedBefore = page == partialPage_ ? partialKeys_ : QSet<QString>();
    QSet<QString> listed;
    bool endedAtListedKey = false;
    const QPointer<PagedListPane> self(this);
    const bool ok = pages_.page(
        window_, base_(), page,
        [&](GetHtml& html) {
            const int rows = list_->count();
            try {
                addRow_(html, list_);
            } catch (const DuplicateKeyError& e) {
                if (!listedBefore.contains(e.key())) {
                    endedAtListedKey = true;
                    throw;
                }
                listed.insert(e.key());
                return;
            }
            if (list_->count() > rows) listed.insert(KeyedItems::key(list_->itemAt(list_->count() - 1)));
        },
        &failure);
    if (!self) return false;
    if (ok || endedAtListedKey) {
        partialPage_ = 0;
        partialKeys_.clear();
        return true;
    }
    partialPage_ = page;
    partialKeys_ = listedBefore | listed;
    currentPage_ = before;
    return false;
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
