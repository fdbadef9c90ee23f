#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One site in memory; plain value record.
struct TStringsite {
    QString name;
    QString url;
    qint32 category = 0;
    double submitted = 0; // day number, 0 = never
    qint32 period = 0;
    QString field;
    QString value;
    bool login = false;
    QString loginurl;
    QString userfield;
    QString passfield;
    QString username;
    QString password;

    bool operator==(const TStringsite &) const = default;
};

// One profile in memory: 33 texts, in declared order.
struct TStringprofile {
    QString profilename;
    QString firstname;
    QString lastname;
    QString fullname;
    QString email;
    QString address1;
    QString address2;
    QString city;
    QString state;
    QString country;
    QString zip;
    QString phone;
    QString organization;
    QString job;
    QString url;
    QString title;
    QString subtitle;
    QString keyword;
    QString shortdesc;
    QString longdesc;
    QString category;
    QString subcategory;
    QString optional1;
    QString optional2;
    QString optional3;
    QString optional4;
    QString optional5;
    QString padurl;
    QString regnow;
    QString shareit;
    QString plimus;
    QString backlink;
    QString lisence;

    bool operator==(const TStringprofile &) const = default;
};

// The global tables, owned by the data layer for the whole run.
extern QList<TStringsite> Sites;
extern QList<TStringprofile> Profiles;
extern QList<qint32> CategoryView;

constexpr int CategoryCount = 7;
// "Iklan Baris Indonesia" ... "Others", index = category number.
const QStringList &CategoryNames();
