#pragma once
#include "data/DataModule.h"
#include "data/Transaction.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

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
// The row an editor was opened on, or moved to, is gone (another workstation).
inline const QString kRecordGone = QStringLiteral("当前记录已不存在，可能已被其他用户删除！");
// Title of the delete questions of the material and partner lists.
inline const QString kSystemPromptTitle = QStringLiteral("系统提示");

// Bulk category change: what to tell when some chosen rows were not changed
// (deleted meanwhile, or refused); empty when all were.
QString categoryChangeShortfall(int chosen, int changed);

class PickerSession;
struct PickerFilter;

namespace detail {

enum class Match { Prefix, Anywhere };

// Search conditions, through the shared filter builder. An empty text or
// the root category adds nothing.
void appendText(ListQuery &q, data::Engine engine, const QString &column, const QString &text, Match match);
void appendCategory(ListQuery &q, data::Engine engine, const QString &column, const QString &path);

// Never a null string, which the drivers would bind as NULL.
inline QString nz(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }
// Text fields are stored without surrounding blanks.
inline QString field(const QString &s) { return nz(s.trimmed()); }

bool exec(QSqlQuery &q, const QString &sql, const QVariantList &binds);

// First column of the first row as a row key; 0 when there is none.
qint64 firstId(QSqlQuery &q, const QString &sql, const QVariantList &binds, bool *ok);

// One row picked by a bound value, through the kind's record reader.
template <typename Record>
Record loadRecord(data::DataModule &dm, const QString &sql, const QVariant &value, bool *found,
                  Record (*read)(const QSqlRecord &))
{
    QSqlQuery q(dm.db());
    const bool ok = exec(q, sql, {value}) && q.next();
    if (found)
        *found = ok;
    return ok ? read(q.record()) : Record{};
}

// Moves each row to the category; counts the rows that were still there.
int setCategory(data::DataModule &dm, const QString &updateSql, const QList<qint64> &ids, const QString &path);

// The search fields of the goods lists, in the order of their field enums.
QStringList goodsFieldItems(const QString &nameCaption);

// A goods picker list: what this opening has not taken, narrowed by the filter.
ListQuery goodsPickerQuery(data::Engine engine, const QString &select, const PickerSession &session,
                           const PickerFilter &filter);

SaveResult refuse(const QString &text, int kind, const QString &focus = {});

// F_totalprice in an update: amount × price, but the stored figure while
// amount and price stay as stored, so an edit of other fields does not
// recompute (and round) it. Binds: openingValueBinds.
inline const QString kOpeningValueUpdate =
    QStringLiteral("case when F_amount = ? and F_price = ? then F_totalprice else ? end");
QVariantList openingValueBinds(double amount, double price);

// How a save finds the row already holding its code, and what it says when
// that is not the row being edited.
struct CodeClash
{
    QString sql;  // selects F_ID by code
    QVariantList binds;
    qint64 editId = 0;
    QString takenMessage;
    QString focus;
};

// While editing, the code stored on the row wins over the dialog's; false
// when it could not be read.
bool readStoredCode(QSqlQuery &q, const QString &sql, qint64 editId, QString *code);

// Checks the code is free, opens the transaction and checks again inside it:
// another workstation may have stored the code since. A refusal on failure.
std::optional<SaveResult> beginCodeSave(QSqlQuery &q, QSqlDatabase db, std::optional<data::Transaction> &tx,
                                        const CodeClash &clash);

// After the row's update or insert (ok its outcome): a unique index refusing
// means the code was taken meanwhile, an update touching nothing that the
// row went. Rolls back and gives the refusal on failure.
std::optional<SaveResult> checkRowWrite(QSqlQuery &q, bool ok, data::Engine engine, data::Transaction &tx,
                                        const CodeClash &clash);

// The key of the row just saved: the edited one, or the new row's by its code.
qint64 savedId(QSqlQuery &q, const CodeClash &clash, bool *ok);

// Commits when all went well; the result the window gets.
SaveResult commitSave(data::Transaction &tx, bool ok, const QString &code, qint64 id);

QString text(const QSqlRecord &r, const char *field);
double number(const QSqlRecord &r, const char *field);
bool flag(const QSqlRecord &r, const char *field);
qint64 key(const QSqlRecord &r);

} // namespace detail

} // namespace velmora::catalogue
