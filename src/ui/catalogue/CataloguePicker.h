#pragma once
#include "CatalogueEditing.h"
#include "catalogue/CatalogueCommon.h"
#include "data/GridColumn.h"
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace velmora::catalogue {
class PickerSession;
struct PickerFilter;
enum class CategoryKind;
}

namespace velmora::data {
enum class Engine;
}

namespace velmora::ui {

class DataGrid;

// One text filter over a picker's list.
struct PickerFilterField
{
    const char *objectName;
    QString label;
    int width;
};
// The filters in a row, ending in "查询" (btnQuery); edits come back in order.
QHBoxLayout *pickerFilterRow(QWidget *parent, const QList<PickerFilterField> &fields, QList<QLineEdit *> &edits,
                             QPushButton *&query);
// A picker's read-only list, without the layout menu.
DataGrid *pickerGrid(QWidget *parent, const QString &objectName, const QList<data::GridColumn> &columns);

// What one catalogue-item picker (a category tree beside a filtered list)
// differs in from the others.
struct PickerDescription
{
    QString objectName;
    QString caption;
    catalogue::CategoryKind categoryKind;
    QString categoryRoot;
    QString codeLabel;
    QString nameLabel;
    QString specLabel;
    QString gridName;
    QList<data::GridColumn> columns;
    // The single-code pick lists the in-use items at once, with its own count text.
    catalogue::ListQuery (*codeQuery)();
    QString (*codeCountText)(int n);
    // The multi pick lists what this opening has not taken yet.
    catalogue::ListQuery (*listQuery)(data::Engine, const catalogue::PickerSession &, const catalogue::PickerFilter &);
    // The "新增…" button and its editor; no button when newCaption is empty.
    QString newCaption;
    EditOutcome (*addNew)(QWidget *parent, const QString &categoryPath) = nullptr;
};

// The material and product pickers. PickCode returns the chosen code;
// PickInto hands each taken row to a target and hides it from the list for
// the rest of this opening.
class CataloguePicker : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { PickCode, PickInto };

    ~CataloguePicker() override;

    // Re-runs the current list statement.
    void search();
    int rowCount() const;
    QString codeAt(int row) const;
    void setCurrentRow(int row);
    QString currentCode() const;

    // Takes the current row into the target; false when the list is empty.
    bool takeCurrent();

    DataGrid *grid() const { return m_grid; }

protected:
    CataloguePicker(QWidget *parent, Mode mode, PickerDescription description);

    // Hands the row to the target.
    virtual void takeRow(data::DataModule &dm, int row) = 0;
    // True when one taken row is all the target wants: the picker closes.
    virtual bool closesOnTake() const { return false; }

    QVariant rowValue(int row, const char *field) const;
    // A taken line with what every target gets: code, name, type, spec, unit, one of it.
    template<typename Line> Line takenLine(int row, const QString &ownerNumber) const
    {
        auto text = [&](const char *field) { return rowValue(row, field).toString(); };
        Line l;
        l.ownerNumber = ownerNumber;
        l.goodCode = text("F_code");
        l.goodName = text("F_name");
        l.type = text("F_type");
        l.spec = text("F_spec");
        l.unit = text("F_unit");
        l.amount = 1;
        return l;
    }
    void done(int result) override;

private:
    void buildUi();
    void rowActivated();
    void addNew();
    QString selectedPath() const;

    PickerDescription m_desc;
    Mode m_mode;
    std::unique_ptr<catalogue::PickerSession> m_session;

    QTreeWidget *m_tree = nullptr;
    QLineEdit *edtCode = nullptr;
    QLineEdit *edtName = nullptr;
    QLineEdit *edtSpec = nullptr;
    QPushButton *btnQuery = nullptr;
    DataGrid *m_grid = nullptr;
    QLabel *lblCount = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnClose = nullptr;
    QPushButton *btnNew = nullptr;
};

// Where a multi pick's taken lines go: handed to the sink at once and kept
// in order for the caller.
template<typename Target, typename Line> struct PickTargetOf
{
    Target target{};
    QString ownerNumber;
    std::function<void(const Line &)> sink;
    QList<Line> taken;

    void set(Target to, const QString &owner, std::function<void(const Line &)> lineSink)
    {
        target = to;
        ownerNumber = owner;
        sink = std::move(lineSink);
    }

    void hand(const Line &line)
    {
        taken << line;
        if (sink)
            sink(line);
    }
};

// The chosen row's code, or initialCode when closed or the list is empty.
QString pickCode(CataloguePicker &picker, const QString &initialCode);
// Runs the picker where its caller sits until it closes.
void runPicker(CataloguePicker &picker);

} // namespace velmora::ui
