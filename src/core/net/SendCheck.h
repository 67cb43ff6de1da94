#pragma once
#include <QList>
#include <QString>

#include <optional>

// A text an action is about to send, with the name of its field as the user reads it.
struct TextToSend {
    QString field;
    QString text;
};
using TextsToSend = QList<TextToSend>;

// Every text the program sends goes in GBK, which cannot carry every character. An action checks
// all the texts it will send before its first request: the first character GBK lacks refuses the
// whole action in a box that names the field and the character, and nothing is sent or stored.
// (Should a text reach the request layer unchecked, its request fails: see UrlEncode.)
namespace SendCheck {

// What the refused action is, as the box says it.
enum class Action {
    Save,   // "…无法保存到服务器，请修改后再保存。" (the editors, the registration)
    Search, // "…无法发送到服务器，请修改后再查找。" (the searches)
    Send,   // "…无法发送，请修改后再发送。" (the message window)
    Login,  // "…无法发送到服务器，请修改后再登录。"
    Submit, // "…无法发送到服务器，请修改后再提交。" (a question)
    Build,  // "…无法发送到服务器，请修改后再建站。" (the site build's generator requests)
};

struct Unsendable {
    QString field;
    QString character;
};

// The first character of the texts, in order, that GBK cannot carry, with its field.
std::optional<Unsendable> FirstUnsendable(const TextsToSend& texts);

// The box's text: "“名称”中的字符“®”无法保存到服务器，请修改后再保存。" and so on.
QString Message(const QString& field, const QString& character, Action action);

// A label as a field's name: without its blanks, its "*" of a required field, its keyboard
// accelerator ("(&U)") and its closing colon ("用户编号(&U):" is "用户编号").
QString FieldName(const QString& label);

// True when GBK carries every text; otherwise tells the first character it lacks in a box with
// an OK button and gives false.
bool Sendable(const TextsToSend& texts, Action action);

} // namespace SendCheck
