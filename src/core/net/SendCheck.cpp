#include "core/net/SendCheck.h"

#include "platform/Dialogs.h"
#include "platform/Gbk.h"

#include <QRegularExpression>

namespace SendCheck {

std::optional<Unsendable> FirstUnsendable(const TextsToSend& texts) {
    for (const TextToSend& t : texts) {
        const qsizetype at = Gbk::unencodableAt(t.text);
        if (at >= 0) return Unsendable{t.field, Gbk::characterAt(t.text, at)};
    }
    return std::nullopt;
}

QString Message(const QString& field, const QString& character, Action action) {
    QString form;
    switch (action) {
    case Action::Save:
        form = QStringLiteral("“%1”中的字符“%2”无法保存到服务器，请修改后再保存。");
        break;
    case Action::Search:
        form = QStringLiteral("“%1”中的字符“%2”无法发送到服务器，请修改后再查找。");
        break;
    case Action::Send:
        form = QStringLiteral("“%1”中的字符“%2”无法发送，请修改后再发送。");
        break;
    case Action::Login:
        form = QStringLiteral("“%1”中的字符“%2”无法发送到服务器，请修改后再登录。");
        break;
    case Action::Submit:
        form = QStringLiteral("“%1”中的字符“%2”无法发送到服务器，请修改后再提交。");
        break;
    case Action::Build:
        form = QStringLiteral("“%1”中的字符“%2”无法发送到服务器，请修改后再建站。");
        break;
    }
    return form.arg(field, character);
}

QString FieldName(const QString& label) {
    static const QRegularExpression accelerator(QStringLiteral("\\(&.\\)"));
    QString name = label;
    name.remove(accelerator);
    name.remove(QLatin1Char('&'));
    name.remove(QLatin1Char(' '));
    name.remove(QLatin1Char('*'));
    while (name.endsWith(QLatin1Char(':')) || name.endsWith(QChar(u'：'))) name.chop(1);
    return name;
}

bool Sendable(const TextsToSend& texts, Action action) {
    const std::optional<Unsendable> bad = FirstUnsendable(texts);
    if (!bad) return true;
    Dialogs::MsgBox(Message(bad->field, bad->character, action), Dialogs::OkOnly | Dialogs::Exclamation);
    return false;
}

} // namespace SendCheck
