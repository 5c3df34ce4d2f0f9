/*
 * Opens the command line's database, either from --database or from the Config.ini setting. While
 * it lives, its data module is the process-wide one. It also tells whether an output path would
 * land on the database's own files. The constructor only settles the data source, open() connects
 * and builds the module, and the destructor undoes both in reverse.
 */
#include "CliDatabase.h"
#include "access/Login.h"
#include "data/Connection.h"
#include "data/IniFile.h"
#include "data/Places.h"
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <filesystem>

namespace velmora::cli {

namespace {
const QString kConnection = QStringLiteral("velmora-cli");

// Where a write to path lands: links followed, the folder made canonical
// when the file does not exist yet.
QString landingPath(const QString &path)
{
    QFileInfo info(QDir::current().absoluteFilePath(path));
    // At most 40 link hops, so a loop of links cannot hang the lookup.
    for (int hops = 0; info.isSymLink() && hops < 40; ++hops)
        info = QFileInfo(info.symLinkTarget());
    if (info.exists())
        return info.canonicalFilePath();
    // For a file not yet made, the folder is made canonical; if that folder is missing too, the
    // plain absolute path is used.
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}
} // namespace

CliDatabase::CliDatabase(const QString &given, const QString &programDir)
{
    const data::Places places = data::placesFor(programDir);
    m_config = std::make_shared<data::IniFile>(places.configFile);
    // An empty --database falls back to the ds key of the config section, resolved against
    // places.home.
    m_ds = given.isEmpty() ? data::resolveDataSource(
                                 m_config->readString(QStringLiteral("config"), QStringLiteral("ds")), places.home)
                           : given;
}

CliDatabase::~CliDatabase()
{
    // Restores the previous module only when open() installed this one.
    if (m_dm)
        data::setDmData(m_previous);
    m_dm.reset();
    // No handle may still use the connection when it is removed.
    m_db = {};
    QSqlDatabase::removeDatabase(kConnection);
}

bool CliDatabase::ownsFile(const QString &path) const
{
    if (data::isPostgresAddress(m_ds))
        return false;
    const QString target = landingPath(path);
    // The engine's side files beside the database are checked as well as the file itself.
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString file = m_ds + QLatin1String(suffix);
        std::error_code error; // a hard link is the same file under another name
        if (target == landingPath(file)
            || std::filesystem::equivalent(QFile::encodeName(target).toStdString(),
                                           QFile::encodeName(file).toStdString(), error))
            return true;
    }
    return false;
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
    // Saved before replacing it, so the destructor can put it back.
    m_previous = data::dmData();
    data::setDmData(m_dm.get());
    m_dm->ReadDisplaySettings();
    m_dm->BuildNumberFormats();
    m_dm->login.sCurKHname = access::companyCaption(*m_dm);
    return true;
}

} // namespace velmora::cli
