#pragma once
#include <QString>
#include <QStringView>

// A reply text read from the front: a window [offset, end) on a shared text. Cutting the table
// out of a reply and taking the rest from a position share the text instead of copying it, so
// reading a reply cell by cell costs time in proportion to its length.
class ResponseBuffer {
public:
    ResponseBuffer() = default;
    ResponseBuffer(const QString& text) : text_(text), end_(text.size()) {} // NOLINT: read from its start
    ResponseBuffer(QString text, qsizetype offset, qsizetype end)
        : text_(std::move(text)), offset_(offset), end_(end) {}

    // The rest from `position` (counted in the whole text) on, up to the same end.
    ResponseBuffer from(qsizetype position) const { return ResponseBuffer(text_, position, end_); }

    QString toString() const { return text_.mid(offset_, end_ - offset_); }
    QStringView view() const { return QStringView(text_).mid(offset_, end_ - offset_); }
    bool isEmpty() const { return offset_ >= end_; }
    qsizetype size() const { return end_ - offset_; }

    // The whole text, where the rest begins in it and where it ends.
    const QString& whole() const { return text_; }
    qsizetype offset() const { return offset_; }
    qsizetype end() const { return end_; }

    friend bool operator==(const ResponseBuffer& a, const QString& b) { return a.view() == QStringView(b); }

private:
    QString text_;
    qsizetype offset_ = 0;
    qsizetype end_ = 0;
};
