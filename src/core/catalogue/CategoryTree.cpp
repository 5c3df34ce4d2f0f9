/*
 * Reads and maintains the category trees in t_treecode. A node's code extends its parent's by
 * three digits, F_flag keeps the product tree apart from the goods tree, and F_likecode holds the
 * node's backslash path under the root path. FillCategoryTree reads rows ordered by code, and
 * buildCategoryTree nests them by code length. NextCategoryCode finds the greatest code under a
 * prefix, and nextCodeAfter increments its last three digits. addMissingCategories imports paths,
 * adding each missing level with the next free code.
 */
#include "CategoryTree.h"
#include "data/Dialect.h"
#include <QSqlQuery>

namespace velmora::catalogue {

using data::DataModule;

namespace {
// Each level adds three digits, so a parent has at most 001 to 999 children.
constexpr int kLevelDigits = 3;

QString rootFree(const QString &code)
{
    // The root's code stands for an empty prefix.
    return code == kRootCategoryCode ? QString() : code;
}
} // namespace

QString categoryFlag(CategoryKind kind)
{
    return kind == CategoryKind::Products ? QStringLiteral("producttype") : QStringLiteral("goodtype");
}

CategoryNode buildCategoryTree(const QList<CategoryRow> &rows, const QString &rootCaption)
{
    CategoryNode root{kRootCategoryCode, rootCaption, kRootCategoryPath, {}};
    // Child indexes from the root down to the last node added; a node's code
    // length is read from its code, the root counting as 0.
    std::vector<size_t> trail;
    // The trail keeps indexes rather than references, since adding a child can move its earlier
    // siblings in memory.
    auto nodeAt = [&root](const std::vector<size_t> &path) -> CategoryNode & {
        CategoryNode *n = &root;
        for (size_t i : path)
            n = &n->children[i];
        return *n;
    };
    auto lengthAt = [&](const std::vector<size_t> &path) {
        return path.empty() ? 0 : int(nodeAt(path).code.size());
    };

    for (const CategoryRow &row : rows) {
        const int length = int(row.code.size());
        // Trace of 001, 001001, 001002, 002: 001 goes under the root with trail [0], and 001001
        // goes under it with trail [0,0]. 001002 has the same length, so the trail pops to [0] and
        // it is added as [0,1]. For 002 the trail pops to [0], then to [] on equal length, and it
        // is added under the root.
        if (length <= lengthAt(trail)) {
            // Climb to the node of this length and add beside it; when the
            // data skips it, add under the first shorter node instead.
            while (!trail.empty() && lengthAt(trail) > length)
                trail.pop_back();
            if (!trail.empty() && lengthAt(trail) == length)
                trail.pop_back();
        }
        CategoryNode &parent = nodeAt(trail);
        parent.children.push_back({row.code, row.name.trimmed(), row.path, {}});
        trail.push_back(parent.children.size() - 1);
    }
    return root;
}

CategoryNode FillCategoryTree(DataModule &dm, const QString &rootCaption, CategoryKind kind, bool *ok)
{
    QList<CategoryRow> rows;
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    // Ordering by code puts each parent before its children, which the trail walk relies on.
    const bool read = DataModule::run(
        q, QStringLiteral("select F_code,F_name,F_likecode from t_treecode where F_flag = ? order by F_code"),
        {categoryFlag(kind)});
    if (ok)
        *ok = read;
    // On a failed read an empty tree under the root is still returned, with ok false.
    while (read && q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return buildCategoryTree(rows, rootCaption);
}

QString CategoryPathOf(const QStringList &captionsFromTop, bool fromParent)
{
    QStringList names = captionsFromTop;
    // With fromParent, captions A and B give the root path followed by A alone.
    if (fromParent && !names.isEmpty())
        names.removeLast();
    return kRootCategoryPath + names.join(QLatin1Char('\\'));
}

QString childCategoryPath(const QString &parentPath, const QString &name)
{
    // Children of the root take no backslash: the root path plus "A", then "A\B" below it.
    if (parentPath.trimmed() == kRootCategoryPath)
        return kRootCategoryPath + name;
    return parentPath + QLatin1Char('\\') + name;
}

bool sameCategoryPath(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QString nextCodeAfter(const QString &selectedCode, const QString &greatest, NewCategory which)
{
    const QString selected = rootFree(selectedCode);
    QString m = greatest;
    if (which == NewCategory::Sibling) {
        // For a sibling, the greatest code is cut to the selected code's length. For a child with
        // none stored yet, the greatest is the selected code itself; appending 000 makes its first
        // child end in 001, so 002 becomes 002000 and then 002001.
        if (m.size() != selected.size())
            m = m.left(selected.size());
    } else if (m.size() == selected.size()) {
        m += QStringLiteral("000");
    }
    // A code too short to hold a level starts the count at 001.
    if (m.size() < kLevelDigits)
        return QStringLiteral("001");
    const QString head = m.left(m.size() - kLevelDigits);
    const QString tail = m.right(kLevelDigits);
    bool numeric = false;
    const int n = tail.toInt(&numeric);
    // A non-numeric tail or 999 yields an empty code, which NextCategoryCode reports as Failed or
    // Full.
    if (!numeric || n < 0 || n >= 999)
        return {};
    return head + QString::number(n + 1).rightJustified(kLevelDigits, u'0');
}

NextCode NextCategoryCode(DataModule &dm, const QString &selected, CategoryKind kind, NewCategory which)
{
    const QString s = rootFree(selected);
    if (which == NewCategory::Sibling && s.isEmpty())
        return {NextCode::Failed, {}};
    // A sibling searches under its parent's prefix and a child under the selected code. The length
    // limit keeps deeper descendants out of the max, so a child of 002 with 002004 stored gets
    // 002005.
    const QString prefix = which == NewCategory::Sibling ? s.left(s.size() - kLevelDigits) : s;
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    if (!DataModule::run(q,
                         QStringLiteral("select max(F_code) from t_treecode where F_code like ? escape '%1' "
                                        "and F_flag = ? and length(F_code) <= ?")
                             .arg(data::kLikeEscape),
                         {data::escapeLike(prefix) + QLatin1Char('%'), categoryFlag(kind),
                          int(prefix.size() + kLevelDigits)}))
        return {NextCode::Failed, {}};
    // max over no rows is NULL, read as an empty greatest code.
    const QString greatest = q.next() && !q.value(0).isNull() ? q.value(0).toString() : QString();
    const QString code = nextCodeAfter(s, greatest, which);
    if (!code.isEmpty())
        return {NextCode::Ok, code};
    // Only a tail of "999" stops the count; anything else is data the scheme cannot read.
    bool full = greatest.right(kLevelDigits) == QLatin1String("999");
    return {full ? NextCode::Full : NextCode::Failed, {}};
}

bool insertCategory(DataModule &dm, CategoryKind kind, const QString &code, const QString &name,
                    const QString &path, QString *error)
{
    QSqlQuery q(dm.db());
    return DataModule::run(q,
                           QStringLiteral("insert into t_treecode(F_code,F_name,F_likecode,F_flag) values(?,?,?,?)"),
                           {code, name, path, categoryFlag(kind)}, error);
}

bool renameCategory(DataModule &dm, CategoryKind kind, const QString &code, const QString &name,
                    const QString &path, QString *error)
{
    QSqlQuery q(dm.db());
    return DataModule::run(
        q, QStringLiteral("update t_treecode set F_name = ?, F_likecode = ? where F_code = ? and F_flag = ?"),
        {name, path, code, categoryFlag(kind)}, error);
}

CategoryRename renameCategoryTo(DataModule &dm, CategoryKind kind, const QString &code, const QString &oldPath,
                                const QString &parentPath, const QString &newName)
{
    CategoryRename result;
    result.path = childCategoryPath(parentPath, newName);
    // Paths that are equal apart from blanks and case are left alone, and nothing is written.
    if (sameCategoryPath(oldPath, result.path)) {
        result.status = CategoryRename::Unchanged;
        return result;
    }
    result.status = renameCategory(dm, kind, code, newName, result.path, &result.error) ? CategoryRename::Renamed
                                                                                         : CategoryRename::Failed;
    return result;
}

bool deleteCategorySubtree(DataModule &dm, CategoryKind kind, const QString &code)
{
    // The root is refused without a statement; any other code deletes itself and every code
    // beginning with it.
    if (rootFree(code).isEmpty())
        return false;
    // The root's code is never stored, so deleting it matches nothing.
    return dm.ExecSql(QStringLiteral("delete from t_treecode where F_code like ? escape '%1' and F_flag = ?")
                          .arg(data::kLikeEscape),
                      {data::escapeLike(code) + QLatin1Char('%'), categoryFlag(kind)});
}

QString categoryPathFromText(const QString &text)
{
    QStringList names;
    for (const QString &part : text.split(QLatin1Char('\\'))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names.isEmpty() ? QString() : kRootCategoryPath + names.join(QLatin1Char('\\'));
}

CategoriesAdded addMissingCategories(DataModule &dm, CategoryKind kind, const QStringList &paths)
{
    CategoriesAdded result;
    const QString failed = QStringLiteral("类别树读写失败，导入失败！");
    // Another workstation adding to the same tree waits here, so no code is handed out twice.
    if (const QString lock = data::transactionLockStatement(dm.engine()); !lock.isEmpty()) {
        QSqlQuery q(dm.db());
        // The lock key carries the tree's flag, so imports into the product tree and the goods
        // tree do not wait on each other.
        if (!DataModule::run(q, lock, {data::transactionLockKey(QStringLiteral("t_treecode:") + categoryFlag(kind))})) {
            result.error = failed;
            return result;
        }
    }
    // Stored categories by path, as sameCategoryPath compares them.
    auto key = [](const QString &path) { return path.trimmed().toCaseFolded(); };
    // Loaded once and updated as categories are added, so later paths sharing a new level reuse
    // its code.
    QHash<QString, QPair<QString, QString>> known; // key -> code, stored path
    QSqlQuery q(dm.db());
    q.setForwardOnly(true);
    if (!DataModule::run(q, QStringLiteral("select F_code, F_likecode from t_treecode where F_flag = ? order by F_code"),
                         {categoryFlag(kind)})) {
        result.error = failed;
        return result;
    }
    while (q.next())
        known.insert(key(q.value(1).toString()), {q.value(0).toString(), q.value(1).toString()});
    for (const QString &path : paths) {
        QString parentCode;
        QString parentPath = kRootCategoryPath;
        // The first kRootCategoryPath.size() characters are skipped, as in paths built by
        // categoryPathFromText, and the path is then walked level by level.
        for (const QString &name : path.mid(kRootCategoryPath.size()).split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
            const QString wanted = childCategoryPath(parentPath, name);
            auto found = known.constFind(key(wanted));
            if (found == known.cend()) {
                // An empty parentCode at the top level asks for a child of the root.
                const NextCode next = NextCategoryCode(dm, parentCode, kind, NewCategory::Child);
                if (next.status != NextCode::Ok) {
                    result.error = next.status == NextCode::Full
                        ? QStringLiteral("类别“%1”下已有999个子类别，无法加入“%2”，导入失败！").arg(parentPath, name)
                        : failed;
                    return result;
                }
                if (!insertCategory(dm, kind, next.code, name, wanted)) {
                    result.error = failed;
                    return result;
                }
                result.added << wanted;
                found = known.insert(key(wanted), {next.code, wanted});
            }
            parentCode = found->first;
            parentPath = found->second;
        }
        // Maps each path as asked to its stored form, which may differ in case or blanks.
        result.stored.insert(path, parentPath);
    }
    result.ok = true;
    return result;
}

} // namespace velmora::catalogue
