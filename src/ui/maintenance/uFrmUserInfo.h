/*
 * Declares the company-data dialog: a two-tab form of eight line edits and a profile box, with
 * private reload, clear and save steps, and an event filter for Enter navigation and for opening
 * the home page or mail address on a double-click.
 */
#pragma once
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace velmora::ui {

// The company's own data, whose name heads every report.
class TFrmUserInfo : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmUserInfo(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reload();
    void clearAll();
    void save();
    void openHomePage();
    void openMail();

    QTabWidget *m_tabs;
    QLineEdit *m_company;
    QLineEdit *m_address;
    QLineEdit *m_manager;
    QLineEdit *m_phone;
    QLineEdit *m_mobile;
    QLineEdit *m_homePage;
    QLineEdit *m_email;
    QLineEdit *m_representative;
    QPlainTextEdit *m_profile;
};

} // namespace velmora::ui
