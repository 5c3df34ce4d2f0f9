#pragma once
#include "CatalogueCommon.h"
#include "data/DataModule.h"
#include <QList>
#include <QString>
#include <QStringList>

namespace velmora::catalogue {

// One list of t_code as the code-list screen shows it on a tab.
struct CodeListTab
{
    QString caption; // tab caption, blanks and all
    QString kind;    // F_type
};

// The ten lists in tab order.
const QList<CodeListTab> &codeListTabs();
// The grid title of a tab: its caption without the surrounding blanks.
QString codeListTitle(const CodeListTab &tab);

// A row of a list; id 0 for a row not yet stored.
struct CodeEntry
{
    qint64 id = 0;
    QString name;
    bool changed = false;
};

// The rows of one kind in the order they were added; ok turns false when the
// read failed.
QList<CodeEntry> readCodeList(data::DataModule &dm, const QString &kind, bool *ok = nullptr);

// Writes a list's pending changes as one batch: rows removed, rows changed
// (every shown row is filed under kind) and new rows. All or nothing.
bool saveCodeList(data::DataModule &dm, const QString &kind, const QList<CodeEntry> &rows,
                  const QList<qint64> &removedIds, QString *error = nullptr);

// What a drop-down of the kind offers: the non-blank names in list order.
QStringList codeListItems(data::DataModule &dm, const QString &kind);

// The rows of one list as the code-list window's grid shows them.
ListQuery codeListQuery(const QString &kind);

} // namespace velmora::catalogue
