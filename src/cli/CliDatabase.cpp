#include "CliDatabase.h"
#include "access/Login.h"
#include "data/Connection.h"
#include "data/IniFile.h"
#include "data/Places.h"
#include <QTextStream>

namespace velmora::cli {

namespace {
const QString kConnection = QStringLiteral("velmora-cli");
}

CliDatabase::CliDatabase(const QString &given, const QString &programDir)
{
    const data::Places places = data::placesFor(programDir);
    m_config = std::make_shared<data::IniFile>(places.configFile);
    m_ds = given.isEmpty() ? data::resolveDataSource(
                                 m_config->readString(QStringLiteral("config"), QStringLiteral("ds")), places.home)
                           : given;
}

CliDatabase::~CliDatabase()
{
    if (m_dm)
        data::setDmData(m_previous);
    m_dm.reset();
    m_db = {};
    QSqlDatabase::removeDatabase(kConnection);
}

bool CliDatabase::open(QTextStream &err)
{
    QString openError;
    m_db = data::openDatabase(m_ds, kConnection, &openError);
    if (!m_db.isValid() || !m_db.isOpen()) {
        err << "velmora: 无法打开数据库 " << m_ds << (openError.isEmpty() ? QString() : "：" + openError) << "\n";
        return false;
    }
    m_dm = std::make_unique<data::DataModule>(m_db, m_config);
    m_previous = data::dmData();
    data::setDmData(m_dm.get());
    m_dm->ReadDisplaySettings();
    m_dm->BuildNumberFormats();
    m_dm->login.sCurKHname = access::companyCaption(*m_dm);
    return true;
}

} // namespace velmora::cli
