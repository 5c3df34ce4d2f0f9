#pragma once
#include "app/ToolbarEntries.h"
#include "app/WindowTable.h"
#include "bills/Bills.h"
#include "data/FormSnapshot.h"
#include "data/LineGrid.h"
#include "data/report/ReportDataSet.h"
#include <QDate>
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QStyle>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace velmora::ui {

class BillEditorWindow;

// A toolbar entry of a bill window's description.
using BillToolEntry = ToolEntry<BillEditorWindow>;

// The entries of every stock bill window, in toolbar order.
QList<BillToolEntry> standardBillToolbar();

// Where the window reads and writes its bills; the stock bills and the plan
// bills keep them in different tables.
struct BillStore
{
    std::function<QList<bills::BillHeader>(data::DataModule &, QDate day, bool *ok)> day;
    std::function<QList<bills::BillLine>(data::DataModule &, const QString &code, bool *ok)> lines;
    std::function<bills::BillResult(data::DataModule &, const bills::BillDraft &)> save;
    std::function<bills::BillResult(data::DataModule &, const QString &code)> remove;
    std::function<bills::BillResult(data::DataModule &, const QString &code)> audit;
    std::function<bills::BillResult(data::DataModule &, const QString &code)> unaudit;
    // Outgoing kinds: the lines the audit would take below zero.
    std::function<QList<bills::ShortLine>(data::DataModule &, const QString &code, QString *error)> shortLines;
    // The catalogue item behind a typed line code, stamped with the bill.
    std::function<std::optional<bills::BillLine>(data::DataModule &, const QString &goodCode,
                                                 const QString &billCode, bool *ok)>
        lookup;
    // A proposed number for a new bill; null for bills whose number is typed.
    std::function<QString(data::DataModule &, bool *ok, QString *message)> nextNumber;
    // Stock of the codes apart from the bill (outgoing kinds' red cells).
    std::function<QHash<QString, double>(data::DataModule &, const QStringList &codes, const QString &bill)> stocks;
};

// Everything a bill window differs in; the window itself is shared.
struct BillEditorDescription
{
    QString className;
    QString caption;
    QString title;
    int action = 0;
    int flag = 0; // depotM.F_Flag; 0 for plan bills

    QString numberCaption = QStringLiteral("单据编号：");
    bool numberTyped = false;       // plan bills: the user types the number
    QString businessDateCaption;
    QString typeCaption;            // empty: no type box
    QString typeList;               // t_code kind of its items
    QStringList typeInitialItems;
    QString partnerCaption;         // empty: no partner box
    int partnerKind = 0;            // 0 suppliers, 1 clients
    QString departmentCaption = QStringLiteral("部    门：");
    QString productionCaption = QStringLiteral("生产单号：");
    bool productionInSCcode = false;
    QString sourceCaption;          // "原始单号：" where shown
    bool showsMakeDay = true;       // the 制单日期 box of the bottom bar
    bool productLine = false;       // requisitions and returns
    bool rebuildFromBom = false;    // requisitions
    QStringList notes;
    QString gridNote;

    QList<LineColumn> columns;      // shown while the layout has no rows
    QStringList fixedFields;        // never typed into
    QString memField = QStringLiteral("F_Mem");
    QString layoutName;
    bool dayBeforeLayout = false;   // the day is listed before the layout loads

    QList<BillToolEntry> toolbar;
    QList<ReportVariant> reports;      // more than one: drop-downs on 打印 and 设置

    bool outgoing = false;          // red 数量 cells and the audit's stock question
    bool materials = true;          // lines from t_goods (else Product)
    bool focusBackOnUnknown = true; // an unknown code sends the focus to the first column
    bool enterMovesOn = true;       // plan bills: Enter only looks the code up
    bool askLineDelete = true;
    QString notFoundMessage;        // %1 code
    QString zeroQuantityMessage;
    QString lineDeleteQuestion;     // %1 name
    QString billDeleteQuestion;     // %1 number
    int pickTarget = 0;             // the picker target of the line list (see the window)

    BillStore store;
};

// The stock bill editor: one day's bills of one kind, one bill shown and
// edited at a time, its lines held in the window until 保存.
class BillEditorWindow : public QWidget, public CloseGuard
{
    Q_OBJECT
public:
    enum class Mode { Browsing, Editing };

    explicit BillEditorWindow(const BillEditorDescription &description, QWidget *parent = nullptr);

    const BillEditorDescription &description() const { return m_desc; }
    Mode mode() const { return m_mode; }
    bool isEditingExisting() const { return m_editingExisting; }
    LineGrid *lineGrid() const { return grdDetail; }
    const QList<bills::BillHeader> &dayBills() const { return m_day; }
    int currentIndex() const { return m_current; }
    QString currentNumber() const;
    QDate day() const;
    void setDay(QDate day);
    // Every reload of the day selects this bill instead of the last one.
    void setBillToSelect(const QString &code) { m_select = code; }

    bool confirmClose() override;
    // Something was typed, picked or changed in the bill being entered.
    bool hasEntries() const;

    // Commands.
    void newBill();
    void editBill();
    void deleteBill();
    void saveBill();
    void cancelEdit();
    void auditBill();
    void unauditBill();
    void firstBill();
    void priorBill();
    void nextBill();
    void lastBill();
    void printBill() { printReport(0); }
    void designBill() { designReport(0); }
    void printReport(int variant);
    void designReport(int variant);
    void closeWindow();
    void addLine();
    void deleteLine();
    void pickLines();
    void pickPartner();
    void pickProduct();
    void reloadDay();
    void applyRights();

    // The product of a requisition or return.
    void setProductFigures(double quantity, double price);
    // Fills the new bill just started: its lines (replacing the blank one),
    // the production number and the handler. False when no new bill is
    // being entered.
    bool fillNewBill(QList<bills::BillLine> lines, const QString &productionNumber, const QString &empName);

protected:
    // Shows a window of this family on one bill, modally over the caller
    // (bill queries, stock ledgers); it frees itself when closed.
    static BillEditorWindow *openOnBill(BillEditorWindow *window, QDate day, const QString &code);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Enter's column positions, counted as the columns are laid out.
    static constexpr int kCodePosition = 0;
    static constexpr int kQuantityPosition = 5;
    static constexpr int kPricePosition = 6;

    void buildUi();
    QWidget *buildToolbar();
    QWidget *buildHeader();
    QWidget *buildProductGroup();
    QWidget *buildBottomBar();
    void setMode(Mode mode);
    void showCurrent();
    void showBlank();
    void showHeader(const bills::BillHeader &h);
    void loadLines(const QString &code);
    void setNavigation(bool first, bool prior, bool next, bool last);
    void positionAfterLoad(const QString &code, qint64 id);
    bills::BillDraft draft() const;
    bills::BillLine lineAt(int row) const;
    QVariantList lineValues(const bills::BillLine &line) const;
    bool lineEnter(int row, int position);
    void rebuildFromBom();
    void productFiguresChanged();
    void refillCombo(QComboBox *combo);
    void fetchVisibleStock();
    report::ReportDataSet headerDataSet() const;
    void showResult(const bills::BillResult &r);
    FormSnapshot::Forms entryForms() const;
    void noteEntriesStart();

    BillEditorDescription m_desc;
    QList<bills::BillHeader> m_day;
    int m_current = -1;
    QString m_select;
    Mode m_mode = Mode::Browsing;
    bool m_editingExisting = false;
    bool m_started = false;
    bool m_fillingProduct = false;
    QHash<QString, double> m_stock; // visible items' stock after this bill, fetched per repaint
    QHash<QString, QAction *> m_actions; // by button name
    FormSnapshot m_entries; // the bill as it stood when editing began

    QLabel *lblTitle = nullptr;
    QDateEdit *dtpDate = nullptr;
    QLabel *lblStatus = nullptr;
    QWidget *grpHeader = nullptr;
    QLineEdit *edtCode = nullptr;
    QDateEdit *dtpMakeDate = nullptr;
    QComboBox *cbbType = nullptr;
    QLineEdit *cbeClient = nullptr;
    QToolButton *btnClient = nullptr;
    QComboBox *cbbDepot = nullptr;
    QComboBox *cbbEmpName = nullptr;
    QLineEdit *edtProductionCode = nullptr;
    QLineEdit *edtOldCode = nullptr;
    QPlainTextEdit *edtMem = nullptr;
    QPushButton *btnAddLine = nullptr;
    QPushButton *btnDelLine = nullptr;
    // Product line of requisitions and returns.
    QLineEdit *cbeGoodCode = nullptr;
    QToolButton *btnGoodCode = nullptr;
    QLineEdit *edtGoodName = nullptr;
    QLineEdit *edtGoodType = nullptr;
    QLineEdit *edtGoodSpec = nullptr;
    QLineEdit *edtGoodUnit = nullptr;
    QDoubleSpinBox *edtGoodAmount = nullptr;
    QDoubleSpinBox *edtGoodPrice = nullptr;
    QDoubleSpinBox *edtGoodTotal = nullptr;
    LineGrid *grdDetail = nullptr;
    QLineEdit *edtMaker = nullptr;
    QLineEdit *edtAuditer = nullptr;
    QLineEdit *edtDate = nullptr;
};

// The line columns of a bill window before a stored layout changes them.
QList<LineColumn> billLineColumns(const QString &codeCaption, const QString &nameCaption, const QString &memField);

// The stock bill windows' description for a kind (F_Flag).
BillEditorDescription describeStockBill(int flag);

} // namespace velmora::ui
