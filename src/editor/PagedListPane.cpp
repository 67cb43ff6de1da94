#include "editor/PagedListPane.h"

#include "editor/EditorPictures.h"
#include "platform/KeyedListView.h"
#include "platform/Twips.h"

#include <QEvent>
#include <QFont>
#include <QToolButton>

PagedListPane::PagedListPane(const PagedList& pages, Base base, RowAdder addRow, QObject* window)
    : QObject(window), pages_(pages), base_(std::move(base)), addRow_(std::move(addRow)), window_(window),
      list_(new KeyedListView), next_(new QToolButton(list_)) {
    list_->setObjectName(QStringLiteral("ListView1"));
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);
    // The caption "2" in the Marlett font is an arrow down there; the picture shows it here.
    next_->setObjectName(QStringLiteral("Command5"));
    next_->setText(QStringLiteral("2"));
    next_->setFont(QFont(QStringLiteral("Marlett")));
    next_->setIcon(EditorPictures::more());
    next_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    next_->setFixedSize(Twips::size(255, 255));
    next_->hide();
    connect(next_, &QToolButton::clicked, this, &PagedListPane::nextPage);
}

void PagedListPane::open() {
    currentPage_ = 1;
    pages_.pageCount(window_, base_(), pageCount_);
    if (pageCount_ > 1) {
        next_->setToolTip(QString::number(100 / pageCount_) + QLatin1Char('%'));
        next_->show();
    } else {
        next_->hide();
    }
    placeNextButton();
    loadPage(1);
}

void PagedListPane::nextPage() {
    if (currentPage_ < pageCount_) {
        ++currentPage_;
        next_->setToolTip(QString::number(static_cast<qint64>(currentPage_) * 100 / pageCount_) + QLatin1Char('%'));
        loadPage(currentPage_);
    } else {
        next_->hide();
    }
}

bool PagedListPane::loadPage(int page) {
    return pages_.page(window_, base_(), page, [this](GetHtml& html) { addRow_(html, list_); });
}

void PagedListPane::placeNextButton() {
    // In the corner of the rows' area, so that a scroll bar never covers it.
    const QRect rows = list_->viewport()->geometry();
    next_->move(rows.right() + 1 - Twips::pixels(30) - next_->width(),
                rows.bottom() + 1 - Twips::pixels(30) - next_->height());
    next_->raise();
}

bool PagedListPane::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == list_ || watched == list_->viewport()) && event->type() == QEvent::Resize) placeNextButton();
    return QObject::eventFilter(watched, event);
}
