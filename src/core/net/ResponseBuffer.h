#pragma once
#include <QString>
#include <QStringView>

// A reply text read from the front. Taking the rest from a position shares the text instead of
// copying it, so reading a reply cell by cell costs time in proportion to its length.
class ResponseBuffer {
public:
    ResponseBuffer() = default;
    ResponseBuffer(const QString& text) : text_(text) {} // NOLINT: a text is a buffer read from its start
    ResponseBuffer(QString text, qsizetype offset) : text_(std::move(text)), offset_(offset) {}

    // The rest from `position` (counted in the whole text) on.
    ResponseBuffer from(qsizetype position) const { return ResponseBuffer(text_, position); }

    QString toString() const { return offset_ == 0 ? text_ : text_.mid(offset_); }
    QStringView view() const { return QStringView(text_).mid(offset_); }
    bool isEmpty() const { return offset_ >= text_.size(); }
    qsizetype size() const { return text_.size() - offset_; }

    // The whole text and where the rest begins in it.
    const QString& whole() const { return text_; }
    qsizetype offset() const { return offset_; }

    friend bool operator==(const ResponseBuffer& a, const QString& b) { return a.view() == QStringView(b); }

private:
    QString text_;
    qsizetype offset_ = 0;
};
