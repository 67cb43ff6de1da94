#include "core/net/SendCheck.h"

#include "platform/Dialogs.h"
#include "platform/Gbk.h"

#include <QRegularExpression>

namespace SendCheck {

namespace {

// The longest piece of the text before a character the user cannot see that its box quotes.
constexpr qsizetype QuotedBefore = 10;

char32_t codeOf(const QString& character) {
    if (character.size() >= 2 && character[0].isHighSurrogate() && character[1].isLowSurrogate())
        return QChar::surrogateToUcs4(character[0], character[1]);
    return character.isEmpty() ? 0 : character[0].unicode();
}

bool invisibleCode(char32_t code) {
    if (code == U' ') return false;
    switch (QChar::category(code)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

// Short names of the characters the user cannot see that text pasted from elsewhere brings.
QString shortName(char32_t code) {
    switch (code) {
    case 0x0085: return QStringLiteral("下一行");
    case 0x00A0: return QStringLiteral("不换行空格");
    case 0x00AD: return QStringLiteral("软连字符");
    case 0x061C: return QStringLiteral("阿拉伯字母标记");
    case 0x1680: return QStringLiteral("欧甘空格");
    case 0x180E: return QStringLiteral("蒙古文元音分隔符");
    case 0x2000:
    case 0x2002: return QStringLiteral("半角空格");
    case 0x2001:
    case 0x2003: return QStringLiteral("全角空格");
    case 0x2004: return QStringLiteral("三分之一全角空格");
    case 0x2005: return QStringLiteral("四分之一全角空格");
    case 0x2006: return QStringLiteral("六分之一全角空格");
    case 0x2007: return QStringLiteral("数字空格");
    case 0x2008: return QStringLiteral("标点空格");
    case 0x2009: return QStringLiteral("窄空格");
    case 0x200A: return QStringLiteral("极窄空格");
    case 0x200B: return QStringLiteral("零宽空格");
    case 0x200C: return QStringLiteral("零宽不连字");
    case 0x200D: return QStringLiteral("零宽连字");
    case 0x200E: return QStringLiteral("从左至右标记");
    case 0x200F: return QStringLiteral("从右至左标记");
    case 0x2028: return QStringLiteral("行分隔符");
    case 0x2029: return QStringLiteral("段分隔符");
    case 0x202A: return QStringLiteral("从左至右嵌入");
    case 0x202B: return QStringLiteral("从右至左嵌入");
    case 0x202C: return QStringLiteral("方向格式结束");
    case 0x202D: return QStringLiteral("从左至右覆盖");
    case 0x202E: return QStringLiteral("从右至左覆盖");
    case 0x202F: return QStringLiteral("窄不换行空格");
    case 0x205F: return QStringLiteral("中等数学空格");
    case 0x2060: return QStringLiteral("词连接符");
    case 0x2066: return QStringLiteral("从左至右隔离");
    case 0x2067: return QStringLiteral("从右至左隔离");
    case 0x2068: return QStringLiteral("首强隔离");
    case 0x2069: return QStringLiteral("方向隔离结束");
    case 0xFEFF: return QStringLiteral("零宽不换行空格");
    default: break;
    }
    switch (QChar::category(code)) {
    case QChar::Other_Control: return QStringLiteral("控制字符");
    case QChar::Other_Format: return QStringLiteral("格式字符");
    case QChar::Separator_Line: return QStringLiteral("行分隔符");
    case QChar::Separator_Paragraph: return QStringLiteral("段分隔符");
    default: return QStringLiteral("空格");
    }
}

// The visible text just before `at`: the text of its line before it, without the blanks and
// invisible characters at its end, its last QuotedBefore characters ("…" before them when the
// line goes on before). Empty when nothing visible stands before it. (Every character before `at`
// is one GBK carries: all lie in the basic plane.)
QString visibleBefore(const QString& text, qsizetype at) {
    // A line break (or another control character, a tab) ends the piece quoted.
    const auto lineBreak = [](QChar c) { return QChar::category(c.unicode()) == QChar::Other_Control; };
    // Line breaks, blanks and other invisible characters before it: the visible text is the one
    // before them (the character starts a line, or follows blanks).
    qsizetype end = at;
    while (end > 0 && (text[end - 1] == QLatin1Char(' ') || invisibleCode(text[end - 1].unicode()))) --end;
    qsizetype start = end;
    while (start > 0 && end - start < QuotedBefore && !lineBreak(text[start - 1])) --start;
    QString before = text.mid(start, end - start);
    if (!before.isEmpty() && start > 0 && !lineBreak(text[start - 1])) before.prepend(QChar(0x2026));
    return before;
}

} // namespace

TextToSend EnterpriseName(const QString& name) {
    return {QStringLiteral("名称"), name, Origin::EnterpriseInfo};
}

std::optional<Unsendable> FirstUnsendable(const TextsToSend& texts) {
    for (const TextToSend& t : texts) {
        const qsizetype at = Gbk::unencodableAt(t.text);
        if (at < 0) continue;
        Unsendable bad{t.field, Gbk::characterAt(t.text, at), t.origin};
        bad.located = true;
        bad.secret = t.secret;
        if (t.secret) bad.place = at + 1; // every character before it lies in the basic plane
        else bad.before = visibleBefore(t.text, at);
        return bad;
    }
    return std::nullopt;
}

bool Invisible(const QString& character) { return invisibleCode(codeOf(character)); }

QString CharacterName(const QString& character) {
    const char32_t code = codeOf(character);
    if (!invisibleCode(code)) return character;
    return QStringLiteral("U+") + QString::number(quint32(code), 16).toUpper().rightJustified(4, QLatin1Char('0')) +
           QLatin1Char(' ') + shortName(code);
}

QString Message(const Unsendable& bad, Action action) {
    // What became of the text, and what the user does next.
    QString refused;
    QString retry;
    switch (action) {
    case Action::Save: refused = QStringLiteral("无法保存到服务器"), retry = QStringLiteral("保存"); break;
    case Action::Search: refused = QStringLiteral("无法发送到服务器"), retry = QStringLiteral("查找"); break;
    case Action::Send: refused = QStringLiteral("无法发送"), retry = QStringLiteral("发送"); break;
    case Action::Login: refused = QStringLiteral("无法发送到服务器"), retry = QStringLiteral("登录"); break;
    case Action::Submit: refused = QStringLiteral("无法发送到服务器"), retry = QStringLiteral("提交"); break;
    case Action::Build: refused = QStringLiteral("无法发送到服务器"), retry = QStringLiteral("建站"); break;
    case Action::Import: refused = QStringLiteral("无法保存到服务器"), retry = QStringLiteral("导入"); break;
    }
    const QString character = QStringLiteral("“") + CharacterName(bad.character) + QStringLiteral("”");
    QString text;
    switch (bad.origin) {
    case Origin::Box: text = QStringLiteral("“%1”中的字符%2").arg(bad.field, character); break;
    case Origin::EnterpriseInfo: text = QStringLiteral("企业信息中“%1”的字符%2").arg(bad.field, character); break;
    case Origin::SupplierCatalogue: text = QStringLiteral("供应商商品目录中“%1”的字符%2").arg(bad.field, character); break;
    }
    if (bad.located && Invisible(bad.character)) {
        if (bad.secret) text += QStringLiteral("（第%1个字符）").arg(bad.place);
        else if (bad.before.isEmpty()) text += QStringLiteral("（在开头）");
        else text += QStringLiteral("（在“%1”之后）").arg(bad.before);
    }
    text += refused;
    switch (bad.origin) {
    case Origin::Box: text += QStringLiteral("，请修改后再%1。").arg(retry); break;
    case Origin::EnterpriseInfo: text += QStringLiteral("，请在企业信息中修改后再%1。").arg(retry); break;
    case Origin::SupplierCatalogue: text += QStringLiteral("，该商品不能导入。"); break;
    }
    return text;
}

QString Message(const QString& field, const QString& character, Action action) {
    return Message(Unsendable{field, character}, action);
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
    Dialogs::MsgBox(Message(*bad, action), Dialogs::OkOnly | Dialogs::Exclamation);
    return false;
}

} // namespace SendCheck
