#pragma once
#include "data/DataModule.h"
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace velmora::catalogue {

// The two independent trees of t_treecode.
enum class CategoryKind { Goods, Products };
QString categoryFlag(CategoryKind kind); // "goodtype" / "producttype"

inline const QString kRootCategoryCode = QStringLiteral("000");
// Stored path of the root: two backslashes.
inline const QString kRootCategoryPath = QStringLiteral("\\\\");

struct CategoryRow
{
    QString code;
    QString name;
    QString path;
};

// One node of a category tree; the root stands for all categories and is
// never stored.
struct CategoryNode
{
    QString code;
    QString name; // caption: the stored name without surrounding blanks
    QString path;
    std::vector<CategoryNode> children;

    bool isRoot() const { return code == kRootCategoryCode && path == kRootCategoryPath; }
};

// Builds the tree from rows in F_code order: a longer code goes under the
// node before it, an equal one beside it, a shorter one beside the ancestor
// of its length. Rows that break the code scheme land somewhere sensible.
CategoryNode buildCategoryTree(const QList<CategoryRow> &rows, const QString &rootCaption);
// Reads the kind's rows and builds its tree; ok turns false when the read failed.
CategoryNode FillCategoryTree(data::DataModule &dm, const QString &rootCaption, CategoryKind kind,
                              bool *ok = nullptr);

// "\\" followed by the captions from the top level down to the node
// (its parent with fromParent), joined by "\".
QString CategoryPathOf(const QStringList &captionsFromTop, bool fromParent);
// A new category's path under a stored parent path (the root's too).
QString childCategoryPath(const QString &parentPath, const QString &name);
// Renaming to a path that differs only in blanks or Latin letter case writes nothing.
bool sameCategoryPath(const QString &a, const QString &b);

enum class NewCategory { Sibling, Child };
struct NextCode
{
    enum Status { Ok, Full, Failed };
    Status status = Failed;
    QString code;
};
// The code for a new sibling or child of selected ("" or the root code for a
// child of the root). A level that already holds "999" is full: handing out
// "000" there would break the code scheme.
NextCode NextCategoryCode(data::DataModule &dm, const QString &selected, CategoryKind kind, NewCategory which);
// The next code after the greatest existing one, as the algorithm words it;
// empty when the level is full or the code is not numeric.
QString nextCodeAfter(const QString &selectedCode, const QString &greatest, NewCategory which);

// Statement sequences of the category screen. They report failure by their
// result and show nothing, except deleteCategorySubtree, which runs through
// the data module's statement operation and shows its message.
bool insertCategory(data::DataModule &dm, CategoryKind kind, const QString &code, const QString &name,
                    const QString &path, QString *error = nullptr);
bool renameCategory(data::DataModule &dm, CategoryKind kind, const QString &code, const QString &name,
                    const QString &path, QString *error = nullptr);

// The rename command after the name was asked: works out the new path from
// the parent's stored path and writes only when the path really changes.
// Only the category's own row is written; its sub-categories and the items
// filed under it keep the paths they have.
struct CategoryRename
{
    enum Status { Unchanged, Renamed, Failed };
    Status status = Failed;
    QString path;
    QString error;
};
CategoryRename renameCategoryTo(data::DataModule &dm, CategoryKind kind, const QString &code,
                                const QString &oldPath, const QString &parentPath, const QString &newName);
bool deleteCategorySubtree(data::DataModule &dm, CategoryKind kind, const QString &code);

// The category path a text names: its names between backslashes, from the
// top level down ("\金属材料\钢板", "金属材料\钢板" and "\\金属材料\钢板" all
// name "\\金属材料\钢板"); empty when it names none.
QString categoryPathFromText(const QString &text);

// Adds to the kind's tree, inside the caller's write transaction, every
// category of the given paths (and every category above one) the tree
// lacks. stored gives for each path the path the tree keeps (an existing
// category may spell it with other blanks or letter case).
struct CategoriesAdded
{
    bool ok = false;
    QStringList added;              // paths of the new categories, parents first
    QHash<QString, QString> stored; // path asked for -> path in the tree
    QString error;                  // why not, for the user
};
CategoriesAdded addMissingCategories(data::DataModule &dm, CategoryKind kind, const QStringList &paths);

} // namespace velmora::catalogue
