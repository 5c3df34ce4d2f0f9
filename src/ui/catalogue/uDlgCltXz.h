/*
 * Declares the picker dialog for in-use partners of one kind, and PickPartnerName, which runs it.
 * The dialog holds several widgets: a left item list with a list-by drop-down and a refresh
 * button, code, name and phone query fields with a query button, a result grid, and OK, cancel and
 * new buttons.
 */
#pragma once
#include "catalogue/Partners.h"
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace velmora::ui {

class DataGrid;

// "客户资料选择" / "供应商资料选择": in-use partners of one kind.
class TDlgCltXz : public QDialog
{
    Q_OBJECT
public:
    // The partner kind given here is stored in m_kind, and no public member changes it afterwards.
    TDlgCltXz(QWidget *parent, catalogue::PartnerKind kind);

    void search();
    int rowCount() const;
    void setCurrentRow(int row);
    QString currentName() const;

    DataGrid *grid() const { return m_grid; }

private:
    void buildUi();
    void fillList();
    void newPartner();
    QString listValue() const;

    catalogue::PartnerKind m_kind;

    QTableWidget *lstItems = nullptr;
    QComboBox *cbbListBy = nullptr;
    QPushButton *btnRefresh = nullptr;
    QLineEdit *edtCode = nullptr;
    QLineEdit *edtName = nullptr;
    QLineEdit *edtPhone = nullptr;
    QPushButton *btnQuery = nullptr;
    DataGrid *m_grid = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnNew = nullptr;
};

// The chosen partner's name, or initialName when cancelled or the list is empty.
QString PickPartnerName(QWidget *parent, catalogue::PartnerKind kind, const QString &initialName);

} // namespace velmora::ui
