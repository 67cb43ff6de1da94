#pragma once
#include <QList>
#include <QString>

#include <optional>

// Every text the program sends goes in GBK, which cannot carry every character. An action checks
// all the texts it will send before its first request: the first character GBK lacks refuses the
// whole action in a box that names the field and the character, and nothing is sent or stored.
// (Should a text reach the request layer unchecked, its request fails: see UrlEncode.)
namespace SendCheck {

// Where a text that goes out is kept, and so where the user changes it.
enum class Origin {
    Box,               // a box of the window that sends it
    EnterpriseInfo,    // the enterprise's own name, which 企业信息 keeps (its box 名称)
    SupplierCatalogue, // a supplier's product, read from the service to be imported: not the user's
};

} // namespace SendCheck

// A text an action is about to send, with the name of its field as the user reads it.
struct TextToSend {
    QString field;
    QString text;
    SendCheck::Origin origin = SendCheck::Origin::Box;
    // A password: a box about it never quotes the text around the refused character.
    bool secret = false;
};
using TextsToSend = QList<TextToSend>;

namespace SendCheck {

// What the refused action is, as the box says it.
enum class Action {
    Save,   // "…无法保存到服务器，请修改后再保存。" (the editors, the registration)
    Search, // "…无法发送到服务器，请修改后再查找。" (the searches)
    Send,   // "…无法发送，请修改后再发送。" (the message window)
    Login,  // "…无法发送到服务器，请修改后再登录。"
    Submit, // "…无法发送到服务器，请修改后再提交。" (a question)
    Build,  // "…无法发送到服务器，请修改后再建站。" (the site build's generator requests)
    Import, // "…无法保存到服务器，…" (a supplier's product copied into the own catalogue)
};

// The enterprise's own name as an action sends it (QIYE, KEHU, GOSH, BORDER_NAME, a message's
// sender): the user changes it in 企业信息, whose box for it is labelled 名称, and a box about it
// says so ("企业信息中“名称”的字符“®”无法保存到服务器，请在企业信息中修改后再保存。"). Wherever the
// name comes from, every sender of it labels it so.
TextToSend EnterpriseName(const QString& name);

struct Unsendable {
    QString field;
    QString character; // as it stands in the text (both halves of a character outside the basic plane)
    Origin origin = Origin::Box;
    // Where it stands, for the box of a character the user cannot see: the visible text just
    // before it in the field (empty: at the field's start), or, in a password, its place
    // (1: the first character). Not told when `located` is false.
    bool located = false;
    QString before = {};
    qsizetype place = 0;
    bool secret = false;
};

// The first character of the texts, in order, that GBK cannot carry, with its field and where it
// stands.
std::optional<Unsendable> FirstUnsendable(const TextsToSend& texts);

// The box's text: "“名称”中的字符“®”无法保存到服务器，请修改后再保存。" and so on. A character the
// user cannot see (a control or format character, a space or separator other than the plain
// space: Unicode categories Cc, Cf, Zs, Zl, Zp) is named by its code and a short name, with where
// it stands: "“名称”中的字符“U+00A0 不换行空格”（在“西湖”之后）无法保存到服务器，请修改后再保存。"
QString Message(const Unsendable& unsendable, Action action);
// The same for a character in a box of the window, without where it stands.
QString Message(const QString& field, const QString& character, Action action);

// The character as a box quotes it: itself, or, when the user cannot see it, its code and a short
// name ("U+00A0 不换行空格", "U+200B 零宽空格").
QString CharacterName(const QString& character);
// Whether the user cannot see the character: Unicode categories Cc, Cf, Zs, Zl, Zp, the plain
// space aside.
bool Invisible(const QString& character);

// A label as a field's name: without its blanks, its "*" of a required field, its keyboard
// accelerator ("(&U)") and its closing colon ("用户编号(&U):" is "用户编号").
QString FieldName(const QString& label);

// True when GBK carries every text; otherwise tells the first character it lacks in a box with
// an OK button and gives false.
bool Sendable(const TextsToSend& texts, Action action);

} // namespace SendCheck
