/*
 * Reads and writes the company record in SysInfo, turns typed home page and e-mail text into URLs,
 * and stores display precision options. readCompanyInfo takes the row with the lowest F_ID.
 * saveCompanyInfo updates every row, or inserts one when the table is empty, then refreshes the
 * login's current name from that same lowest-F_ID row. mailUrl relies on isValidEmail.
 * applyOptions changes the in-memory settings before it tries the ini writes.
 */
#include "SystemInfo.h"
#include "data/IniFile.h"
#include <QSqlQuery>
#include <QSqlRecord>

namespace velmora::maintenance {

namespace {
// A column absent from the result yields an empty string, so that field stays blank instead of
// failing.
QString field(const QSqlQuery &q, const char *name)
{
    const int i = q.record().indexOf(QLatin1String(name));
    return i < 0 ? QString() : q.value(i).toString();
}
} // namespace

CompanyInfo readCompanyInfo(data::DataModule &dm)
{
    CompanyInfo info;
    QSqlQuery q(dm.db());
    // A failed query or an empty table returns the info with every field default-constructed.
    if (!dm.OpenSql(QStringLiteral("select F_Code, F_Name, F_Manager, F_Phone, F_HandPhone, F_Homepage, F_Email, "
                                   "F_Enroler, F_Mem from SysInfo order by F_ID"),
                    q)
        || !q.next())
        return info;
    // F_Code holds the company name and F_Name the address; saveCompanyInfo uses the same pairing.
    info.company = field(q, "F_Code");
    info.address = field(q, "F_Name");
    info.manager = field(q, "F_Manager");
    info.phone = field(q, "F_Phone");
    info.mobile = field(q, "F_HandPhone");
    info.homePage = field(q, "F_Homepage");
    info.email = field(q, "F_Email");
    info.representative = field(q, "F_Enroler");
    info.profile = field(q, "F_Mem");
    return info;
}

bool saveCompanyInfo(data::DataModule &dm, const CompanyInfo &info)
{
    // The order matches the placeholders of both the update and the insert.
    const QVariantList values = {info.company.trimmed(), info.address.trimmed(), info.manager.trimmed(),
                                 info.phone.trimmed(),   info.mobile.trimmed(),  info.homePage.trimmed(),
                                 info.email.trimmed(),   info.representative.trimmed(), info.profile.trimmed()};
    const bool hasRow = dm.QueryInteger(QStringLiteral("select count(*) from SysInfo")) > 0;
    // The update has no where clause, so it rewrites every row. The insert also fills F_BakPath
    // with an empty string.
    const bool ok = hasRow
        ? dm.ExecSql(QStringLiteral("update SysInfo set F_Code = ?, F_Name = ?, F_Manager = ?, F_Phone = ?, "
                                    "F_HandPhone = ?, F_Homepage = ?, F_Email = ?, F_Enroler = ?, F_Mem = ?"),
                     values)
        : dm.ExecSql(QStringLiteral("insert into SysInfo(F_Code, F_Name, F_Manager, F_Phone, F_HandPhone, "
                                    "F_Homepage, F_Email, F_Enroler, F_Mem, F_BakPath) "
                                    "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     values + QVariantList{QString()});
    if (!ok)
        return false;
    // The name is re-read from the lowest-F_ID row, so the login shows the same row
    // readCompanyInfo returns.
    dm.login.sCurKHname = dm.QueryText(QStringLiteral("select F_Code from SysInfo order by F_ID"));
    return true;
}

QUrl homePageUrl(const QString &text)
{
    QString address = text.trimmed();
    if (address.isEmpty())
        return {};
    if (!address.contains(QLatin1String("http:"), Qt::CaseInsensitive)
        && !address.contains(QLatin1String("https:"), Qt::CaseInsensitive))
        address.prepend(QLatin1String("http://"));
    // "http:\\host" is how the address is often typed; browsers need slashes.
    address.replace(QLatin1String(":\\\\"), QLatin1String("://"));
    return QUrl(address, QUrl::TolerantMode);
}

bool isValidEmail(const QString &address)
{
    // Only ASCII letters, digits, '-', '.', '_' and '@' pass. Any other character, a space
    // included, rejects the address.
    for (const QChar c : address) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-'
            || u == '.' || u == '_' || u == '@';
        if (!allowed)
            return false;
    }
    const qsizetype at = address.indexOf(u'@');
    // at <= 0 rejects both a missing '@' and one in the first position.
    if (at <= 0 || address.contains(QLatin1String("..")))
        return false;
    const QString domain = address.mid(at + 1);
    const qsizetype dot = domain.indexOf(u'.');
    return domain.size() >= 4 && dot >= 0 && domain.size() - dot - 1 >= 3;
}

QUrl mailUrl(const QString &address)
{
    const QString a = address.trimmed();
    if (!isValidEmail(a))
        return {};
    // An invalid or empty address returns an empty QUrl.
    return QUrl(QStringLiteral("mailto:") + a + QStringLiteral("?subject"));
}

bool applyOptions(data::DataModule &dm, int iAmount, int iPrice, int iTotal, int iPrintNum)
{
    data::DisplaySettings &s = dm.settings;
    // Out-of-range values are clamped: 12 becomes 10, -1 becomes 0. The print number is kept
    // within 5..20.
    s.iAmount = qBound(0, iAmount, 10);
    s.iPrice = qBound(0, iPrice, 10);
    s.iTotal = qBound(0, iTotal, 10);
    s.iPrintNum = qBound(5, iPrintNum, 20);
    // The formats are rebuilt before any write, so the display uses the new values even when the
    // config is missing or a write fails.
    dm.BuildNumberFormats();
    data::IniFile *ini = dm.config();
    if (!ini)
        return false;
    bool ok = ini->writeInteger(QStringLiteral("sys"), QStringLiteral("iAmount"), s.iAmount);
    // Keeping ok on the right means every write is attempted after an earlier failure. The result
    // is true only if all four succeed.
    ok = ini->writeInteger(QStringLiteral("sys"), QStringLiteral("iPrice"), s.iPrice) && ok;
    ok = ini->writeInteger(QStringLiteral("sys"), QStringLiteral("iTotal"), s.iTotal) && ok;
    ok = ini->writeInteger(QStringLiteral("config"), QStringLiteral("iPrintNum"), s.iPrintNum) && ok;
    return ok;
}

} // namespace velmora::maintenance
