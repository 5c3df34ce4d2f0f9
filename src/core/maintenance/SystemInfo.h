#pragma once
#include "data/DataModule.h"
#include <QString>
#include <QUrl>

namespace velmora::maintenance {

// The one row of SysInfo as the company dialog shows it.
struct CompanyInfo
{
    QString company;        // F_Code
    QString address;        // F_Name
    QString manager;        // F_Manager
    QString phone;          // F_Phone
    QString mobile;         // F_HandPhone
    QString homePage;       // F_Homepage
    QString email;          // F_Email
    QString representative; // F_Enroler
    QString profile;        // F_Mem
};

// The first row; empty fields when there is none or the read failed.
CompanyInfo readCompanyInfo(data::DataModule &dm);

// Stores the boxes trimmed and sets the company caption to the name alone
// (the telephone joins it again at the next login). A table without its row
// gets one, so a save is never lost.
bool saveCompanyInfo(data::DataModule &dm, const CompanyInfo &info);

// Address the home-page box opens; an address without a scheme is taken for
// a web address. Invalid when the box is blank.
QUrl homePageUrl(const QString &text);

// Letters A-Z/a-z, digits, "-", ".", "_" and "@" only; no ".."; a name
// before the first "@"; after it at least four characters with a "." that
// has at least three characters behind it.
bool isValidEmail(const QString &address);
// "mailto:" link for a valid address; invalid otherwise.
QUrl mailUrl(const QString &address);

// Decimals and printed rows of the options dialog: kept in the data module,
// written to Config.ini, and the number formats rebuilt for windows opened
// from now on. False when Config.ini could not be written.
bool applyOptions(data::DataModule &dm, int iAmount, int iPrice, int iTotal, int iPrintNum);

} // namespace velmora::maintenance
