#pragma once
#include <QString>

// The registration data of one enterprise as a window holds it: one member per column of the
// service's enterprise table, texts as typed (not trimmed), ids as the text of the box's tag
// ("" when nothing was chosen). The registration sends them; the local copies are written from
// them.
struct EnterpriseFields {
    // Which fields a window has: the wizard's short set (password to e-mail and the industry)
    // or the enterprise window's full set.
    enum class Set { Wizard, Window };

    QString user_pass; // password
    QString qiye;      // name
    QString dizh;      // address
    QString yobi;      // postcode
    QString dihu;      // phone
    QString zhye;      // web site
    QString email;
    QString shji;      // mobile
    QString haye_id;   // industry
    QString haye;
    QString chzh;      // fax
    QString fuzh;      // person in charge
    QString lixi;      // contact
    QString huji;      // pager
    QString khyh;      // bank
    QString yhzh;      // account number
    QString shha;      // tax number
    QString guji_id;   // country
    QString guji;
    QString shen_id;   // province
    QString shen;
    QString area_id;   // city
    QString area;
    QString jish;      // introduction
    QString yhly;      // user message
};
