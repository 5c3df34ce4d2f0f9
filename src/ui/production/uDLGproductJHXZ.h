#pragma once
#include <QDialog>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QStandardItemModel;
class QTreeView;

namespace velmora::catalogue {
class PickerSession;
}
namespace velmora::production {
class ScratchSession;
}

namespace velmora::ui {

class DataGrid;

// 产成品选择: the source of a new launch, a product (page 成品) or a plan
// line not launched in full (page 计划).
class TDLGproductJHXZ : public QDialog
{
    Q_OBJECT
public:
    // added: told of each launch written while the picker is open.
    static void run(QWidget *parent, const std::function<void(qint64)> &added);

    explicit TDLGproductJHXZ(QWidget *parent = nullptr, std::function<void(qint64)> added = {});
    ~TDLGproductJHXZ() override;

    bool planPage() const;
    void showPlanPage(bool plan);
    DataGrid *productGrid() const { return dbgProduct; }
    DataGrid *planGrid() const { return dbgPlan; }
    void search();
    // 选择: the edit dialog in the mode of the page shown.
    void select();

private:
    QString categoryPath() const;

    std::function<void(qint64)> m_added;
    std::unique_ptr<catalogue::PickerSession> m_taken;
    std::unique_ptr<production::ScratchSession> m_plans;
    QTreeView *tvCategory = nullptr;
    QStandardItemModel *m_tree = nullptr;
    QComboBox *cbbField = nullptr;
    QLineEdit *edtValue = nullptr;
    QRadioButton *rbProduct = nullptr;
    QRadioButton *rbPlan = nullptr;
    QStackedWidget *m_pages = nullptr;
    DataGrid *dbgProduct = nullptr;
    DataGrid *dbgPlan = nullptr;
    QLabel *lblCount = nullptr;
};

} // namespace velmora::ui
