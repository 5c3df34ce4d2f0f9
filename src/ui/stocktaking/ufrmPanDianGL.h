#pragma once
#include "app/WindowTable.h"
#include "stocktaking/StockTaking.h"
#include <QHash>
#include <QWidget>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;

namespace velmora::ui {

class DataGrid;

// Stock counting: a count of raw materials or products as of a counting day
// for a category, its counted quantities, and the bills that bring the books
// to the count. All rules live in stocktaking/StockTaking.
class TfrmPanDianGL : public QWidget, public CloseGuard
{
    Q_OBJECT
public:
    explicit TfrmPanDianGL(QWidget *parent = nullptr);

    // The count shown ("" when none).
    QString countCode() const { return m_header ? m_header->code : QString(); }
    void openCount(const QString &code);
    // "读入" from a known file (the button asks for it first).
    void readCountsFrom(const QString &path);
    bool confirmClose() override;

    // Toolbar commands.
    void newCount();
    void saveCount();
    void deleteCount();
    void printSheet();
    void designSheet();
    void exportSheet();
    void readCounts();
    void bookCount();
    void refreshList();
    void closeWindow();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    int countClass() const;
    void showLines();
    void lineEdited(int row);
    void updateState();
    bool saveIfChanged();
    QVariantMap reportAnswers() const;

    QComboBox *cbbClass;
    QDateEdit *dtpCountDate;
    QLineEdit *edtType;
    QToolButton *btnType;
    QComboBox *cbbCount;
    QLabel *lblState;
    DataGrid *grdDetail;
    QHash<QString, QAction *> m_actions;
    std::optional<stocktaking::CountHeader> m_header;
    bool m_filling = false;
};

} // namespace velmora::ui
