#include "site/EnterpriseRegistration.h"

#include "core/AppInfo.h"
#include "core/AppState.h"
#include "core/SiteAddress.h"
#include "core/net/CellValue.h"
#include "core/net/FieldsQuery.h"
#include "core/net/RequestError.h"
#include "core/net/SendCheck.h"
#include "core/net/ServerRequest.h"
#include "editor/FieldBoxes.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/Settings.h"
#include "site/LocalEnterprise.h"

#include <QList>

#include <algorithm>
#include <exception>
#include <functional>
#include <optional>

namespace {

using Set = EnterpriseFields::Set;

// The length of a text in characters (a character outside the basic plane counts as one too).
qsizetype characters(const QString& text) { return text.toUcs4().size(); }

struct Parameter {
    const char* name;
    QString EnterpriseFields::*source; // the field (Text, Id)
    bool wizard;                       // also sent by the wizard (the enterprise window sends all)
};

// The parameters after "stother", "USER_NAME", "USER_PASS" and "SOFT_VER", in the order the page
// expects them. A name ending in "_id" carries an id.
const Parameter Parameters[] = {
    {"QIYE", &EnterpriseFields::qiye, true},         {"DIZH", &EnterpriseFields::dizh, true},
    {"YOBI", &EnterpriseFields::yobi, true},         {"DIHU", &EnterpriseFields::dihu, true},
    {"ZHYE", &EnterpriseFields::zhye, true},         {"EMAIL", &EnterpriseFields::email, true},
    {"SHJI", &EnterpriseFields::shji, false},        {"haye_id", &EnterpriseFields::haye_id, true},
    {"haye", &EnterpriseFields::haye, true},         {"CHZH", &EnterpriseFields::chzh, false},
    {"FUZH", &EnterpriseFields::fuzh, false},        {"LIXI", &EnterpriseFields::lixi, false},
    {"HUJI", &EnterpriseFields::huji, false},        {"KHYH", &EnterpriseFields::khyh, false},
    {"YHZH", &EnterpriseFields::yhzh, false},        {"SHHA", &EnterpriseFields::shha, false},
    {"guji_id", &EnterpriseFields::guji_id, false},  {"guji", &EnterpriseFields::guji, false},
    {"shen_id", &EnterpriseFields::shen_id, false},  {"shen", &EnterpriseFields::shen, false},
    {"area_id", &EnterpriseFields::area_id, false},  {"area", &EnterpriseFields::area, false},
};

bool isIdName(const QString& name) { return name.endsWith(QLatin1String("_id")); }

// The texts of the fields as the user reads their boxes' names, in the order the boxes stand.
struct NamedText {
    const char* field;
    QString EnterpriseFields::*source;
    bool wizard; // also sent by the wizard
};
const NamedText NamedTexts[] = {
    {"口令", &EnterpriseFields::user_pass, true}, {"名称", &EnterpriseFields::qiye, true},
    {"地址", &EnterpriseFields::dizh, true},      {"邮编", &EnterpriseFields::yobi, true},
    {"电话", &EnterpriseFields::dihu, true},      {"网站", &EnterpriseFields::zhye, true},
    {"邮箱", &EnterpriseFields::email, true},     {"手机", &EnterpriseFields::shji, false},
    {"行业", &EnterpriseFields::haye, true},      {"传真", &EnterpriseFields::chzh, false},
    {"负责人", &EnterpriseFields::fuzh, false},   {"联系人", &EnterpriseFields::lixi, false},
    {"呼机", &EnterpriseFields::huji, false},     {"开户银行", &EnterpriseFields::khyh, false},
    {"帐户号", &EnterpriseFields::yhzh, false},   {"税号", &EnterpriseFields::shha, false},
    {"国家", &EnterpriseFields::guji, false},     {"省份", &EnterpriseFields::shen, false},
    {"城市", &EnterpriseFields::area, false},     {"简介", &EnterpriseFields::jish, false},
    {"用户留言", &EnterpriseFields::yhly, false},
};

// A local write after an accepted registration: a failure is told in one box ("number: text"),
// unless the database layer has told it already (a "data.mdb" that cannot be opened). Any other
// failure (the password's hash could not be made) is told in plain words, once for all the writes
// of one registration (`plainTold`); nothing leaves the click that runs the step.
void runLocalWrite(const std::function<void()>& write, bool& plainTold) {
    try {
        write();
    } catch (const DbError& e) {
        if (!e.reported())
            Dialogs::MsgBox(QString::number(e.number()) + QStringLiteral(": ") + e.text(), Dialogs::OkOnly);
    } catch (const std::exception&) {
        if (!plainTold) Dialogs::MsgBox(EnterpriseRegistration::LocalWriteFailed, Dialogs::OkOnly);
        plainTold = true;
    }
}

} // namespace

namespace EnterpriseRegistration {

const QString LocalWriteFailed = QStringLiteral("本机资料保存失败！");

QString FirstFailedCheck(const EnterpriseFields& f) {
    for (const QString* box : {&f.qiye, &f.dizh, &f.yobi, &f.dihu, &f.zhye, &f.email})
        if (box->isEmpty()) return QStringLiteral("内容不能为空");
    if (characters(f.dihu) < 6) return QStringLiteral("电话长度不能小于6");
    if (characters(f.user_pass) < 4) return QStringLiteral("口令长度不能小于4");
    if (characters(f.qiye) < 4) return QStringLiteral("名称长度不能小于4");
    const QList<uint> phone = f.dihu.toUcs4();
    if (std::all_of(phone.begin(), phone.end(), [&phone](uint c) { return c == phone.front(); }))
        return QStringLiteral("电话字符不能相同");
    if (CellValue::TrimBlanks(f.dihu) == CellValue::TrimBlanks(f.user_pass)) return QStringLiteral("电话和口令不能相同");
    return {};
}

bool CheckEnterpriseFields(const EnterpriseFields& fields) {
    const QString failed = FirstFailedCheck(fields);
    if (failed.isEmpty()) return true;
    Dialogs::MsgBox(failed, Dialogs::OkOnly);
    return false;
}

TextsToSend SentTexts(const EnterpriseFields& fields, Set set) {
    TextsToSend texts;
    for (const NamedText& t : NamedTexts)
        if (set == Set::Window || t.wizard)
            // The password's box shows no text: a box about it quotes none around the character.
            texts.append({QString::fromUtf8(t.field), fields.*t.source, SendCheck::Origin::Box,
                          t.source == &EnterpriseFields::user_pass});
    return texts;
}

QString RequestAddress(const QString& base, const EnterpriseFields& fields, Set set) {
    const qint64 qiyeId = App::Login.QiyeId;
    auto text = [](const QString& value) { return CellValue::TrimBlanks(value); };
    RequestParams params{{QStringLiteral("stable"), QStringLiteral("qyxx")},
                         {QStringLiteral("stother"), QStringLiteral("id=") + QString::number(qiyeId)}};
    if (qiyeId == 0) params.append({QStringLiteral("USER_NAME"), text(fields.dihu)});
    params.append({QStringLiteral("USER_PASS"), text(fields.user_pass)});
    params.append({QStringLiteral("SOFT_VER"),
                   QString::number(AppInfo::VersionMajor()) + QLatin1Char('.') + QString::number(AppInfo::VersionMinor())});
    for (const Parameter& p : Parameters) {
        if (set == Set::Wizard && !p.wizard) continue;
        const QString name = QString::fromLatin1(p.name);
        const QString& value = fields.*p.source;
        if (isIdName(name))
            params.append({name, CellValue::ValInt(value)});
        else
            params.append({name, text(value)});
    }
    return ::RequestAddress(base, QStringLiteral("update_login.asp"), params);
}

LoginReplyRow::Outcome SendEnterprise(QObject* window, const QString& base, const EnterpriseFields& fields, Set set) {
    LoginReplyRow row;
    const LoginReplyRow::Outcome outcome = LoginReplyRow::Request(window, RequestAddress(base, fields, set), row);
    if (outcome == LoginReplyRow::Outcome::Accepted) {
        LoginState& login = App::Login;
        login.QiyeId = row.QiyeId;
        login.UserNo = row.UserNo;
        login.QiyeName = row.QiyeName;
    }
    return outcome;
}

bool RegisterStep(QObject* window, const EnterpriseFields& fields) {
    if (!CheckEnterpriseFields(fields)) return false;
    if (!SendCheck::Sendable(SentTexts(fields, Set::Wizard), SendCheck::Action::Save)) return false;
    const ServerAddressing& at = App::Addressing;
    if (SendEnterprise(window, at.WebServerUrl + at.WebLinkPath, fields, Set::Wizard) !=
        LoginReplyRow::Outcome::Accepted) {
        Dialogs::MsgBox(QStringLiteral("用户注册(修改)失败！！！"), Dialogs::OkOnly);
        return false;
    }
    // The request waited with input held: the enterprise it registered is the one logged in.
    const LoginState registered = App::Login;
    KeepLocalCopies(fields, Set::Wizard, registered);
    return true;
}

void KeepLocalCopies(const EnterpriseFields& fields, Set set, const LoginState& enterprise) {
    // One action of the user: a settings file that cannot be written (the database's path is
    // noted there too) is told once.
    const Settings::WriteGroup storing;
    bool plainTold = false;
    qint64 loginRow = 0;
    runLocalWrite([&] { loginRow = LocalEnterprise::SaveInventoryEnterprise(fields, enterprise); }, plainTold);
    // Logged in without a local login row of its own (a new registration, or an online login
    // the local table did not know), the enterprise takes the row written for it: its local rows
    // from now on are its own.
    LoginState& login = App::Login;
    const bool current = login.QiyeId == enterprise.QiyeId;
    if (current && loginRow != 0 && login.LocalQiyeId == 0) login.LocalQiyeId = login.LocalRowTaken = loginRow;
    // The site database's writes end at their first failure: a missing or locked file is told
    // once.
    runLocalWrite([&] {
        LocalEnterprise::SaveLocalEnterprise(fields, set, enterprise);
        if (set == Set::Wizard) LocalEnterprise::RekeyLocalCatalogue(enterprise.QiyeId);
    }, plainTold);
    // The site's host on this computer follows the enterprise logged in, and no other.
    if (!current) return;
    const QString config = QStringLiteral("config");
    Settings::SaveSetting(config, QStringLiteral("FtpServer"), UrlHost(fields.zhye));
    Settings::SaveSetting(config, QStringLiteral("FtpFolder"), UrlPath(fields.zhye));
}

bool LoadEnterprise(QObject* window, const QString& base, qint64 qiyeId, const QString& fieldList,
                    const QList<Cell>& cells, QString* failure) {
    FieldsQuery query;
    query.table = QStringLiteral("QYXX");
    query.fields = fieldList;
    query.filter = QStringLiteral("id=") + QString::number(qiyeId);
    // The cells of the enterprise's last row: the boxes take them only when the whole reply was
    // read. A row of another id (or of none) is no registration of this enterprise.
    QStringList last;
    bool found = false;
    QString why;
    const bool ok = ServerRequest(
        window, query.address(base),
        [&](GetHtml& html) {
            // A row short of cells would take the next row's cells as its own.
            const qsizetype nextRow = html.NextRowStart();
            const std::optional<double> id = CellValue::NumberValue(html.GetRowItem());
            QStringList row;
            for (qsizetype i = 0; i < cells.size(); ++i) row << html.GetRowItem();
            if (nextRow >= 0 && ResponseText.offset() > nextRow)
                throw RequestError("a row of the reply has fewer cells than were asked for");
            if (!id || *id != double(qiyeId)) return;
            last = row;
            found = true;
        },
        TableRule::Required, nullptr, &why);
    if (ok && !found) why = QStringLiteral("中心服务器没有送来本企业的注册资料");
    if (!ok || !found) {
        if (failure) *failure = why;
        return false;
    }
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (cells[i].part == Cell::Tag)
            FieldBoxes::setTagOf(cells[i].box, last[i]);
        else
            FieldBoxes::setTextOf(cells[i].box, last[i]);
    }
    return true;
}

QString NotLoadedText(const QString& action) {
    return QStringLiteral("企业的注册资料没有读到，不能%1：框中的内容不是服务器上的资料，%1会用它覆盖服务器上的资料。\n"
                          "请关闭本窗口后重新打开，再次读取。")
        .arg(action);
}

QString LoadFailedText(const QString& reason) {
    return QStringLiteral("企业的注册资料没有读到：%1\n在资料读到之前不能保存。请关闭本窗口后重新打开，再次读取。").arg(reason);
}

} // namespace EnterpriseRegistration
