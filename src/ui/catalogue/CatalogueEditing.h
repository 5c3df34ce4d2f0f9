#pragma once
#include "catalogue/CatalogueCommon.h"
#include "data/FigureEdit.h"
#include "data/FormSnapshot.h"
#include <QDialog>
#include <QDoubleSpinBox>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QEvent;
class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

namespace velmora::catalogue {
enum class CategoryKind;
}

namespace velmora::ui {

// How a catalogue edit dialog is opened.
enum class EditMode { Add, Edit, View };

// What the caller needs after the dialog: whether anything was stored, and
// the code of the row last shown or stored, to move its list there.
struct EditOutcome
{
    bool changed = false;
    QString lastCode;
};

// Pieces the catalogue edit dialogs share.
namespace editing {

using ui::FigureEdit;

// Which decimals setting of the options a figure follows.
enum class Decimals { Amount, Price, Total };

// A money field: "￥,0.00##"-like, with the decimals of unit prices or of
// money amounts.
FigureEdit *moneyEdit(QWidget *parent, const QString &objectName, Decimals decimals = Decimals::Price);
// A quantity field, with the decimals of quantities.
FigureEdit *numberEdit(QWidget *parent, const QString &objectName);
QLabel *fieldLabel(const QString &text, QWidget *parent);

// The record navigator (tbFirst, tbPrior, tbNext, tbLast) in a row.
struct Navigator
{
    QToolButton *first = nullptr;
    QToolButton *prior = nullptr;
    QToolButton *next = nullptr;
    QToolButton *last = nullptr;
    void update(int current, int count) const;
    void setVisible(bool visible) const;
};
Navigator navigator(QWidget *parent, QHBoxLayout *row, const std::function<void(int step)> &move);

// Moves the focus as Tab would.
void focusNext(QWidget *window);
void tabOrder(const QList<QWidget *> &chain);

// Enter moves to the next field (not in multi-line fields, drop-down lists
// or buttons); Ctrl+S presses ok. True when the key was taken.
bool editKeys(QDialog *dialog, QObject *watched, QEvent *event, QPushButton *ok);

// A picker's category tree, root expanded and current; each node keeps its
// path (empty for the root) in Qt::UserRole.
void fillCategories(QTreeWidget *tree, catalogue::CategoryKind kind, const QString &rootCaption);
QString categoryPathOf(const QTreeWidget *tree);

// Fills a drop-down anew, keeping what it shows and the item chosen.
void refill(QWidget *combo, const QStringList &items);

} // namespace editing

// What one catalogue edit dialog differs in from the others.
struct EditorDescription
{
    QString objectName;
    QString addCaption;
    QString editCaption; // Edit and View
    // Whether a stored record's code is read-only, and how it is tinted then.
    enum class StoredCode { Editable, Fixed, FixedGrey };
    StoredCode storedCode = StoredCode::Editable;
    int spacing = 10; // between the parts of the window
    // A fixed code may still be given to a record stored without one.
    bool blankCodeGiven = false;
};

// The catalogue edit dialogs. Add: empty fields with "连续新增"; Edit: the
// row ids[current] with a record navigator over ids; View: as Edit,
// read-only. From a picker: Add without "连续新增", closing after a save.
class CatalogueEditor : public QDialog
{
    Q_OBJECT
public:
    EditOutcome outcome() const { return m_outcome; }
    EditMode mode() const { return m_mode; }
    int currentIndex() const { return m_current; }

    // "确定": true when the record was stored.
    bool save();
    void moveTo(int index);
    // The record shown differs from what was loaded or started empty.
    bool hasEntries() const;
    // Asks before dropping entries; at once without any.
    void reject() override;

protected:
    // What is shown after a load: found, with the row's key and code.
    struct Loaded
    {
        bool found = false;
        qint64 id = 0;
        QString code;
    };

    CatalogueEditor(QWidget *parent, EditorDescription description, EditMode mode, const QList<qint64> &ids,
                    int current, bool fromPicker = false);

    // After the fields are built: the caption, then the empty form or the
    // current record.
    void start();

    virtual void clearFields() = 0;
    virtual Loaded loadRecord(data::DataModule &dm, qint64 id) = 0;
    virtual catalogue::SaveResult storeRecord(data::DataModule &dm, qint64 editId) = 0;
    // Posts what a child editor holds before a save.
    virtual void commitPending() {}
    // A field took the focus: drop-downs fill their lists then.
    virtual void fieldFocused(QObject *field);
    // Line lists that belong to the record.
    virtual FormSnapshot::Models entryModels() const { return {}; }
    // The question before entries are dropped; true to drop them.
    bool confirmDiscard() const;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // Field building, in the order the fields are to be created.
    QGridLayout *fieldGrid();
    void place(QGridLayout *grid, int row, int col, const QString &label, QWidget *field);
    void placeMemo(QGridLayout *grid, int row, const QString &label, QPlainTextEdit *memo);
    QLineEdit *lineField(const char *objectName);
    QLineEdit *codeField();
    QComboBox *comboField(const char *objectName);
    // The category, read-only, with its "..." picker.
    QWidget *categoryField(catalogue::CategoryKind kind, QLineEdit *&edit, QToolButton *&button);
    // The opening amount with its unit beside it; the unit list fills on focus.
    QWidget *amountField(editing::FigureEdit *&amount, QComboBox *&unit);
    // The opening value follows amount times price when the user changes either.
    void followOpeningValue(editing::FigureEdit *amount, editing::FigureEdit *price, editing::FigureEdit *value);
    QPlainTextEdit *memoField(const char *objectName, int lines);
    QCheckBox *stoppedField();
    // Fields besides the built-in ones that View disables.
    void disableWhenViewing(const QList<QWidget *> &fields);

    // Lays out fields, what goes between them and the rule, and the
    // navigator with the buttons; then applies the mode.
    void arrange(QGridLayout *fields, const std::function<void(QVBoxLayout *)> &between = {});
    // Enter and Ctrl+S in every field but those inside except.
    void watchKeys(QWidget *except = nullptr);

    // Opens the dialog where the caller sits and hands back its outcome.
    static EditOutcome execEditor(CatalogueEditor &dialog);
    // Edit and View over an empty list: the message, and no dialog.
    static bool nothingToEdit(EditMode mode, const QList<qint64> &ids);

    // 0 for a new record, and when the record shown is gone.
    qint64 editId() const { return m_editId; }
    // The code of the record loaded, empty for a new one.
    const QString &storedCode() const { return m_storedCode; }

    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void resetRecord();
    void loadCurrent();
    void lockCode();
    void noteEntriesStart();

    EditorDescription m_desc;
    EditMode m_mode;
    bool m_fromPicker = false;
    QList<qint64> m_ids;
    int m_current = -1;
    qint64 m_editId = 0;
    QString m_storedCode;
    EditOutcome m_outcome;

    QLineEdit *m_code = nullptr;
    QPalette m_codePalette;
    QComboBox *m_unit = nullptr;
    QList<QWidget *> m_viewDisabled;
    QCheckBox *chkContinue = nullptr;
    editing::Navigator m_nav;
    FormSnapshot m_entries;
};

} // namespace velmora::ui
