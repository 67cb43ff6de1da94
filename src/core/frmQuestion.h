#pragma once
#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// 在线问题: sends a question to the central service as a new, unpublished help topic.
// A question that was sent closes the window; one that failed stays with its text, so it can
// be sent again.
class frmQuestion : public QDialog {
    Q_OBJECT
public:
    explicit frmQuestion(QWidget* parent = nullptr);

    QLabel* Image1;
    QLineEdit* TxtFields0;      // "TxtFields(0)": the question's title
    QPlainTextEdit* TxtFields1; // "TxtFields(1)": the question's text
    QWidget* Picture1;
    std::array<QPushButton*, 1> CmdOK{};
    std::array<QPushButton*, 1> CmdCancel{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool SubmitQuestion();
    void CmdOK_Click();
    void ShowResult(const QString& message);

    QString base_;
};
