#pragma once
#include "SpreadsheetReader.h"
#include "catalogue/CategoryTree.h"
#include "data/DataModule.h"
#include <optional>
#include <QList>
#include <QString>
#include <QStringList>

namespace velmora::maintenance {

// What an import menu entry loads, and where.
struct ImportKind
{
    int kind;          // 1 materials, 2 products, 3 clients, 4 suppliers
    int action;        // menu action that opens the wizard for it
    QString table;
    QString codeField; // must stay unique (per partner kind in t_client)
    QString nameField;
    QString sample;    // base name of the sample workbook beside the program
    int operFlag;      // F_operFlag written on every row; -1: none
    // The tree the rows' F_type names a category of; none for partners,
    // whose type is a plain word.
    std::optional<catalogue::CategoryKind> categories = std::nullopt;
};

const QList<ImportKind> &importKinds();
const ImportKind *importKindForAction(int action);

// One cfg_import row: field of the table, its Chinese name, the sheet heading.
struct ImportMapping
{
    QString field;
    QString fieldName;
    QString source;
};

// The mapping rows that take part, in their stored order; empty on failure.
QList<ImportMapping> loadImportMapping(data::DataModule &dm, const QString &table);

// Rows to import: one column per mapping row, in mapping order.
struct ImportPreview
{
    QStringList fields;
    QStringList titles;
    QList<QStringList> rows;
};

struct PreviewFill
{
    bool ok = true;
    QString message; // when a mapped heading is missing; the rows before it stay
    ImportPreview preview;
};

// Every sheet row that at least one mapping row feeds.
PreviewFill buildImportPreview(const Worksheet &sheet, const QList<ImportMapping> &mapping);

struct ImportResult
{
    bool ok = false;
    QString message;
    int kind = 0;
    QList<int> badRows; // zero-based preview rows named in message
    int written = 0;
    QString detail;
    QStringList addedCategories; // category paths the import added to the tree
};

// Names the rows whose code already exists (in the table or higher up in the
// preview) or whose number fields hold something else than a number. ok when
// there are none.
ImportResult checkImport(data::DataModule &dm, const ImportKind &kind, const ImportPreview &preview);

// Checks again and writes every row in one transaction; nothing is written
// while any row is at fault. Rows without code and name are left out. A
// category the rows name that the tree lacks is added to the tree in the
// same transaction, and the rows keep the category's path as the tree
// spells it, so that the tree finds them.
ImportResult writeImport(data::DataModule &dm, const ImportKind &kind, const ImportPreview &preview);

// Removes rows without code and name from the kind's table, as the wizard
// closes. Its failure is shown by the data module.
bool cleanUpAfterImport(data::DataModule &dm, const ImportKind &kind);

} // namespace velmora::maintenance
