/*
 * Keeps Config.ini as its raw lines, each tagged with its section and, for key=value lines, its
 * key. A write can therefore change one line and keep comments, blanks and order as they were.
 * load builds this list at construction and before every write; find locates a key. writeString
 * edits or inserts a line, saves the whole list and reloads if the save fails.
 */
#include "IniFile.h"
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace velmora::data {

IniFile::IniFile(QString path) : m_path(std::move(path)) { load(); }

void IniFile::load()
{
    m_lines.clear();
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QString section;
    // The file is read as UTF-8 and split on newlines; a trailing \r is then dropped, so CRLF
    // files read the same.
    const QStringList rows = QString::fromUtf8(f.readAll()).split(u'\n');
    for (QString row : rows) {
        if (row.endsWith(u'\r'))
            row.chop(1);
        const QString t = row.trimmed();
        Line line{row, section, {}};
        // Lines before any header belong to the empty section.
        if (t.startsWith(u'[') && t.endsWith(u']')) {
            section = t.mid(1, t.size() - 2).trimmed();
            line.section = section;
        } else if (!t.isEmpty() && !t.startsWith(u';') && t.contains(u'=')) {
            line.key = t.section(u'=', 0, 0).trimmed();
        }
        m_lines.append(line);
    }
    // Trailing blank lines are dropped so that appending a new section does not pile up blank
    // lines on each save.
    while (!m_lines.isEmpty() && m_lines.last().text.trimmed().isEmpty())
        m_lines.removeLast();
}

qsizetype IniFile::find(const QString &section, const QString &key) const
{
    // When a key appears twice in a section, the first one wins.
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line &l = m_lines[i];
        if (!l.key.isEmpty() && l.section.compare(section, Qt::CaseInsensitive) == 0
            && l.key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const qsizetype i = find(section, key);
    if (i < 0)
        return def;
    const QString &t = m_lines[i].text;
    // The value is everything after the first '=', so it may itself contain '='; an empty value
    // gives an empty string, not def.
    return t.mid(t.indexOf(u'=') + 1).trimmed();
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    const int v = readString(section, key).toInt(&ok);
    return ok ? v : def;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    load(); // another program may have written meanwhile
    const QString text = key + u'=' + value;
    const qsizetype i = find(section, key);
    if (i >= 0) {
        m_lines[i].text = text;
    } else {
        // A new key goes after the section's last non-blank line, which keeps it ahead of any
        // blank line separating the next section.
        qsizetype header = -1;
        qsizetype end = -1;
        for (qsizetype j = 0; j < m_lines.size(); ++j) {
            if (m_lines[j].section.compare(section, Qt::CaseInsensitive) != 0)
                continue;
            if (header < 0)
                header = j;
            if (!m_lines[j].text.trimmed().isEmpty())
                end = j;
        }
        if (header < 0) {
            // A missing section is appended at the end after one blank line.
            if (!m_lines.isEmpty())
                m_lines.append({QString(), m_lines.last().section, {}});
            m_lines.append({u'[' + section + u']', section, {}});
            m_lines.append({text, section, key});
        } else {
            m_lines.insert(end + 1, {text, m_lines[header].section, key});
        }
    }
    if (save())
        return true;
    load(); // a value that never reached the file is not read back either
    return false;
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::save() const
{
    // QSaveFile replaces the file only on commit, so a failed write leaves the old file in place.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&f);
    for (const Line &l : m_lines)
        out << l.text << '\n';
    out.flush();
    return f.commit();
}

} // namespace velmora::data
