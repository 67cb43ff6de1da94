/*
 * Shows a dialog where the user types a question's title and text and sends both, with the login's
 * enterprise id and name, as an UpdateRequest on the "help" table. The submit button runs a
 * sendability check over the three texts, then SubmitQuestion sends the request to the server base
 * read at construction. ShowResult shows success or failure in a modal message box. Only a
 * successful send accepts the dialog. Both fields select their whole text whenever they gain
 * focus.
 */
#include "core/frmQuestion.h"

#include "core/AppState.h"
#include "core/WindowParts.h"
#include "core/frmHELP.h"
#include "core/net/CellValue.h"
#include "core/ShellUtilities.h"
#include "core/frmMsgBox.h"
#include "core/net/SendCheck.h"
#include "core/net/UpdateRequest.h"
#include "platform/Modal.h"
#include "platform/Twips.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

frmQuestion::frmQuestion(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmQuestion"));
    setWindowTitle(QStringLiteral("在线问题"));
    setFixedSize(Twips::size(6900, 4800));
    // Read once here, so every submission from this window goes to the server base current when it
    // opened.
    base_ = frmHELP::ServerBase();

    Image1 = WindowParts::picture(QStringLiteral("Image1"), QStyle::SP_MessageBoxQuestion, 32, Qt::AlignTop | Qt::AlignHCenter);

    TxtFields0 = new QLineEdit(QStringLiteral("问题"));
    TxtFields0->setObjectName(QStringLiteral("TxtFields(0)"));
    TxtFields1 = new QPlainTextEdit(QStringLiteral("内容"));
    TxtFields1->setObjectName(QStringLiteral("TxtFields(1)"));
    // Routes both fields' events through eventFilter, which watches for focus arriving.
    TxtFields0->installEventFilter(this);
    TxtFields1->installEventFilter(this);

    CmdOK[0] = WindowParts::button(QStringLiteral("CmdOK(0)"), QStringLiteral("提交"));
    CmdCancel[0] = WindowParts::button(QStringLiteral("CmdCancel(0)"), QStringLiteral("取消"));
    Picture1 = WindowParts::buttonPanel({}, {CmdOK[0], CmdCancel[0]});

    auto* fields = new QVBoxLayout;
    fields->addWidget(TxtFields0);
    // Stretch 1 gives the text box all the extra height; the title line keeps its natural height.
    fields->addWidget(TxtFields1, 1);
    WindowParts::layOut(this, Image1, fields, Picture1);

    connect(CmdOK[0], &QPushButton::clicked, this, &frmQuestion::CmdOK_Click);
    // Cancel closes the window without sending anything.
    connect(CmdCancel[0], &QPushButton::clicked, this, &QDialog::reject);
}

bool frmQuestion::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // After the click that brought the focus has placed the cursor.
        if (watched == TxtFields0) QTimer::singleShot(0, TxtFields0, &QLineEdit::selectAll);
        if (watched == TxtFields1) QTimer::singleShot(0, TxtFields1, &QPlainTextEdit::selectAll);
    }
    // The event is always passed on, never consumed, so focus still arrives normally.
    return QDialog::eventFilter(watched, event);
}

bool frmQuestion::SubmitQuestion() {
    // The box's line breaks go as CR LF, which the server receives as "<br>".
    QString text = TxtFields1->toPlainText();
    // For example, "a\nb" goes out as "a\r\nb".
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const UpdateRequest request{QStringLiteral("help"),
                                std::nullopt,
                                QStringLiteral("isnull(id)"),
                                {{QStringLiteral("qiye_id"), App::Login.QiyeId},
                                 {QStringLiteral("qiye"), App::Login.QiyeName},
                                 {QStringLiteral("help_no"), TxtFields0->text()},
                                 {QStringLiteral("noth"), QStringLiteral("False")},
                                 {QStringLiteral("help"), text},
                                 {QStringLiteral("p_id"), QStringLiteral("0")}}};
    // Set by the row callback below; it starts false, so a reply with no matching row counts as a
    // failure.
    bool stored = false;
    const bool ok = ServerRequest(
        this, request.address(base_),
        [&](GetHtml& html) {
            // A row counts only when its item reads as a whole number above 0; zero or a
            // non-number leaves the flag unchanged.
            if (!stored && CellValue::WholeNumber(html.GetRowItem()) > 0) stored = true;
        },
        TableRule::Required);
    // Both are needed: the request must succeed and a positive value must have come back.
    return ok && stored;
}

void frmQuestion::ShowResult(const QString& message) {
    // The result shows in the timed message window, loaded anew for it; the question window
    // waits until it has closed.
    frmMsgBox box(this);
    box.Label1->setText(message);
    TrayWaiting();
    Modal::exec(&box);
}

void frmQuestion::CmdOK_Click() {
    // A question GBK cannot carry is not sent: the window stays open with the user's text.
    if (!SendCheck::Sendable({SendCheck::EnterpriseName(App::Login.QiyeName),
                              {QStringLiteral("问题"), TxtFields0->text()},
                              {QStringLiteral("内容"), TxtFields1->toPlainText()}},
                             SendCheck::Action::Submit))
        return;
    const bool sent = SubmitQuestion();
    ShowResult(sent ? QStringLiteral("消息发送成功！！！") : QStringLiteral("消息发送失败！！！"));
    // On failure the dialog stays open with the typed text.
    if (sent) accept();
}
