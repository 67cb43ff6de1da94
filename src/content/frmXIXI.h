#pragma once
#include "platform/KeyedListView.h"
#include "platform/Recordset.h"

#include <QHash>
#include <QIcon>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QStatusBar;
class QToolBar;
class SplitterLayout;

// 消息查询: the local message log by counterpart. On the left the enterprises messages were
// exchanged with, on the upper right the messages exchanged with the chosen one (newest first,
// each marked sent or received), on the lower right the whole text of the chosen message. It
// reads the log only. Loading it also loads the message window.
class frmXIXI : public QWidget {
    Q_OBJECT
public:
    // Where an item keeps the key of its picture in ImageList2 ("LK" or "NL").
    static constexpr int ImageRole = Qt::UserRole + 2;

    explicit frmXIXI(QWidget* parent = nullptr);
    // The size the window opens with.
    QSize sizeHint() const override;

    // Fills ListView1 with the counterparts of the enterprise logged in.
    void LoadContacts();
    // Fills ListView2 with the messages to and from enterprise `id`, newest first. A contact
    // without an id (a sender whose claim was not confirmed, logged with id 0 and its marked
    // name) is told apart by its name: its messages are those with id 0 and that name.
    void LoadConversation(qint64 id, const QString& name = {});
    // Shows the whole text of log row `id` of the conversation shown.
    void ShowMessageText(qint64 id);

    // The height of ListView2 for the horizontal bar released with its top at `barTop` (in the
    // window): up to the bar when it lies more than 630 twips inside both the toolbar's and the
    // window's far side, otherwise the limit on that side.
    int conversationHeightFor(int barTop) const;

    QToolBar* Toolbar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    KeyedListView* ListView1 = nullptr;
    SplitterLayout* Splitter = nullptr;
    KeyedListView* ListView2 = nullptr;
    QWidget* Splittes = nullptr;
    QLabel* Image1 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QHash<QString, QIcon> ImageList2;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void layoutRightPane();
    void setColumnWidths();
    void Splittes_MouseDown(QMouseEvent* e);
    void Splittes_MouseMove(QMouseEvent* e);
    void Splittes_MouseUp(QMouseEvent* e);
    void finishDrag();
    // The bar in the button face, or black while it is dragged.
    void paintBar(bool dragged);
    void showReadError(const QString& text);

    QWidget* rightPane_ = nullptr;
    Recordset conversation_;
    int conversationHeight_ = 0; // of ListView2, in pixels
    bool dragging_ = false;
    int grabY_ = 0;
    bool peerLoaded_ = false;
};
