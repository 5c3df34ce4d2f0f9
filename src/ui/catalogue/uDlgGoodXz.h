#pragma once
#include "catalogue/Materials.h"
#include <QDialog>
#include <QList>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmora::catalogue {
class PickerSession;
}

namespace velmora::ui {

class DataGrid;

// The line lists that take raw materials from the picker; the owner's number
// is the bill number, or the product code for a bill of materials.
enum class PickTarget { RawReceipt, RawIssue, Requisition, RequisitionReturn, BillOfMaterials };

// One taken material, as a line of the target gets it.
struct MaterialPickLine
{
    QString ownerNumber; // f_code of a bill line, F_mainCode of a BOM line
    QString goodCode;
    QString goodName;
    QString type;
    QString spec;
    QString address;
    QString unit;
    double amount = 1;
    double price = 0;
};
using MaterialLineSink = std::function<void(const MaterialPickLine &)>;

// "原材料选择".
class TDlgGoodXz : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { PickCode, PickInto };

    TDlgGoodXz(QWidget *parent, Mode mode);
    ~TDlgGoodXz() override;

    // Re-runs the current list statement.
    void search();
    int rowCount() const;
    QString codeAt(int row) const;
    void setCurrentRow(int row);
    QString currentCode() const;

    // Multi pick: where taken materials go.
    void setTarget(PickTarget target, const QString &ownerNumber, MaterialLineSink sink);
    // Takes the current row into the target; false when the list is empty.
    bool takeCurrent();
    QList<MaterialPickLine> taken() const { return m_taken; }

    DataGrid *grid() const { return m_grid; }

protected:
    void done(int result) override;

private:
    void buildUi();
    void fillCategories();
    void rowActivated();
    void newMaterial();
    QString selectedPath() const;

    Mode m_mode;
    std::unique_ptr<catalogue::PickerSession> m_session;
    PickTarget m_target = PickTarget::BillOfMaterials;
    QString m_ownerNumber;
    MaterialLineSink m_sink;
    QList<MaterialPickLine> m_taken;
    bool m_searched = false;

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

// A material code for a query field: the chosen row's code, or initialCode
// when closed (or the list is empty).
QString PickMaterialCode(QWidget *parent, const QString &initialCode);
// Takes materials into a line list: each taken material is handed to sink at
// once (when given) and returned in order. The picker stays open on a
// double-click and closes on "确定" or "关闭".
QList<MaterialPickLine> PickMaterialsInto(QWidget *parent, PickTarget target, const QString &ownerNumber,
                                          const MaterialLineSink &sink = {});

} // namespace velmora::ui
