#pragma once
#include "data/DataModule.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace velmora::catalogue {

// A list statement with its values, ready for the data module or a model.
struct ListQuery
{
    QString sql;
    QVariantList binds;
    // Opens through the data module, which reports its own failure.
    bool open(data::DataModule &dm, QSqlQuery &query) const { return dm.OpenSql(sql, query, binds); }
};

// Outcome of a save or delete: ok, or the message the window shows (with its
// kind) and the objectName of the field to focus.
struct SaveResult
{
    bool ok = false;
    QString message;
    int kind = 0;
    QString focus;
    QString code;   // the code saved, for moving the list to the row
    qint64 id = 0;  // row key of the saved row
};

inline const QString kSaveFailed = QStringLiteral("保存失败，请检测数据库连接！");
inline const QString kNothingToEdit = QStringLiteral("此表为空，没有记录需要修改！");
inline const QString kSaveGridQuestion = QStringLiteral("真的要保存当前网格设置吗？");
// The old code of a row not yet stored.
inline const QString kNewRowCode = QStringLiteral("tempcode");

namespace detail {

enum class Match { Prefix, Anywhere };

// Search conditions, through the shared filter builder. An empty text or
// the root category adds nothing.
void appendText(ListQuery &q, data::Engine engine, const QString &column, const QString &text, Match match);
void appendCategory(ListQuery &q, data::Engine engine, const QString &column, const QString &path);

// A write refused by a unique index (the other workstation won the race).
bool isUniqueViolation(data::Engine engine, const QSqlError &error);

// Never a null string, which the drivers would bind as NULL.
inline QString nz(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }
// Text fields are stored without surrounding blanks.
inline QString field(const QString &s) { return nz(s.trimmed()); }

bool exec(QSqlQuery &q, const QString &sql, const QVariantList &binds);

// First column of the first row as a row key; 0 when there is none.
qint64 firstId(QSqlQuery &q, const QString &sql, const QVariantList &binds, bool *ok);

QString text(const QSqlRecord &r, const char *field);
double number(const QSqlRecord &r, const char *field);
bool flag(const QSqlRecord &r, const char *field);
qint64 key(const QSqlRecord &r);

} // namespace detail

} // namespace velmora::catalogue
