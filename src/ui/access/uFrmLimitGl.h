#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QTabWidget;

namespace velmora::access {
struct AdminResult;
}

namespace velmora::ui {

// Edits one operator (role and five rights) or one role (its permissions).
// A new entry leaves the editor open for the next one; an edited one closes.
class TFrmLimitGl : public QDialog
{
    Q_OBJECT
public:
    enum Mode { OperatorMode, RoleMode };
    // An empty code opens the editor for new entries.
    TFrmLimitGl(Mode mode, const QString &code, QWidget *parent = nullptr);

    // False when the row to edit could not be read.
    bool loaded() const { return m_loaded; }
    // Code of the row saved last (trimmed); empty when nothing was saved.
    QString savedCode() const { return m_savedCode; }

signals:
    void saved(const QString &code);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildOperatorPage();
    void buildRolePage();
    void loadOperator();
    void loadRole();
    void clearOperator();
    void clearRole();
    void save();
    void saveOperator();
    void saveRole();
    // A save's outcome: the message and its field, or the signal and then closing (edit) or a new form.
    void finishSave(const access::AdminResult &r, const QString &code);
    void tickAll(bool ticked);
    void lockCode(QLineEdit *box);

    Mode m_mode;
    QString m_originalCode;
    QString m_savedCode;
    bool m_loaded = true;
    QTabWidget *m_tabs;
    QCheckBox *m_disabled;
    // operator mode
    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_password = nullptr;
    QComboBox *m_part = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QList<QCheckBox *> m_rights;
    // role mode
    QLineEdit *m_partCode = nullptr;
    QLineEdit *m_partName = nullptr;
    QPlainTextEdit *m_partMemo = nullptr;
    QTableWidget *m_limits = nullptr;
};

} // namespace velmora::ui
