#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

namespace velmora::data {

// Config.ini: sections and keys match without regard to case; every write
// goes to the file at once and keeps the entries it does not touch. A write
// that fails changes nothing, in the file or in what is read.
class IniFile
{
public:
    explicit IniFile(QString path);

    QString path() const { return m_path; }
    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    int readInteger(const QString &section, const QString &key, int def) const;
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);

private:
    void load();
    bool save() const;
    struct Line { QString text; QString section; QString key; };
    qsizetype find(const QString &section, const QString &key) const;
    QString m_path;
    QList<Line> m_lines;
};

} // namespace velmora::data
