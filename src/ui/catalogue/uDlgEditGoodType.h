#pragma once
#include "catalogue/CategoryTree.h"
#include <QDialog>
#include <QList>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace velmora::ui {

// "批量修改货品类型": one category for several materials or products.
class TDlgEditGoodType : public QDialog
{
    Q_OBJECT
public:
    TDlgEditGoodType(QWidget *parent, catalogue::CategoryKind kind);

    // Asks for the category, then gives it to the rows ids (of t_goods or
    // Product by kind). False when cancelled or when no row is given (with
    // its message); true when the change was made.
    static bool run(QWidget *parent, catalogue::CategoryKind kind, const QList<qint64> &ids);
    // The chosen category path; empty when cancelled.
    static QString choose(QWidget *parent, catalogue::CategoryKind kind);

    QString path() const;

protected:
    void accept() override;

private:
    catalogue::CategoryKind m_kind;
    QLineEdit *edtType = nullptr;
    QToolButton *btnType = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
};

} // namespace velmora::ui
