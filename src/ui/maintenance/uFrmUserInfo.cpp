/*
 * Edits the company's own record in a dialog. Eight line edits and a multi-line profile box are
 * spread over two tabs; reload fills them from the data module when the dialog is built, and save
 * writes them back as one CompanyInfo. The dialog filters the line edits' events itself, so Enter
 * walks from box to box and crosses from the first page to the second. A double-click on the home
 * page or mail box hands its text to the desktop's default handler. 修改 re-reads the stored record
 * and 重填 only blanks the boxes; nothing is stored until 保存.
 */
#include "uFrmUserInfo.h"
#include "app/DialogButtons.h"
#include "data/DataModule.h"
#include "data/Messages.h"
#include "maintenance/SystemInfo.h"
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velmora::ui {

namespace {
// Each box gets the object name the screens use, which need not match its field, and a length cap
// that also cuts longer text passed to setText.
QLineEdit *lineEdit(const char *name, int maxLength)
{
    auto *e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}
} // namespace

TFrmUserInfo::TFrmUserInfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmUserInfo"));
    setWindowTitle(QStringLiteral("公司信息"));

    // Stored values longer than these caps come back shortened by reload, and save then writes the
    // shortened text.
    m_company = lineEdit("edtCode", 50);
    m_address = lineEdit("edtName", 255);
    m_manager = lineEdit("edtManager", 50);
    m_phone = lineEdit("edtPhone", 50);
    m_mobile = lineEdit("edtHandPhone", 50);
    m_homePage = lineEdit("edtHomepage", 255);
    m_email = lineEdit("edtEmail", 255);
    m_representative = lineEdit("edtEnroler", 50);
    m_profile = new QPlainTextEdit;
    m_profile->setObjectName(QStringLiteral("memMem"));
    // Tab leaves the profile box instead of typing a tab character.
    m_profile->setTabChangesFocus(true);

    auto *mainPage = new QWidget;
    auto *mainForm = new QFormLayout(mainPage);
    mainForm->addRow(QStringLiteral("公司名称："), m_company);
    mainForm->addRow(QStringLiteral("联系地址："), m_address);
    mainForm->addRow(QStringLiteral("负责人："), m_manager);
    mainForm->addRow(QStringLiteral("联系电话："), m_phone);
    mainForm->addRow(QStringLiteral("手机："), m_mobile);
    mainForm->addRow(QStringLiteral("主页："), m_homePage);
    mainForm->addRow(QStringLiteral("电子邮箱："), m_email);
    auto *otherPage = new QWidget;
    auto *otherForm = new QFormLayout(otherPage);
    otherForm->addRow(QStringLiteral("注册法人："), m_representative);
    otherForm->addRow(QStringLiteral("公司简介："), m_profile);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("pcInfo"));
    m_tabs->addTab(mainPage, QStringLiteral("主要资料"));
    m_tabs->addTab(otherPage, QStringLiteral("其他资料"));

    auto *clear = dialogButton(QStringLiteral("重填"), "btnClear");
    auto *edit = dialogButton(QStringLiteral("修改"), "btnEdit");
    auto *save = dialogButton(QStringLiteral("保存"), "btnSave");
    auto *close = dialogButton(QStringLiteral("关闭"), "btnClose");
    connect(clear, &QPushButton::clicked, this, &TFrmUserInfo::clearAll);
    // 修改 only re-reads the stored record, throwing away unsaved edits.
    connect(edit, &QPushButton::clicked, this, &TFrmUserInfo::reload);
    connect(save, &QPushButton::clicked, this, &TFrmUserInfo::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    QHBoxLayout *buttons = buttonRow({clear, edit, save, close});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);

    // Only the line edits are filtered, so Enter in the profile box still adds a new line.
    for (QLineEdit *e : {m_company, m_address, m_manager, m_phone, m_mobile, m_homePage, m_email, m_representative})
        e->installEventFilter(this);
    reload();
    resize(460, sizeHint().height());
}

bool TFrmUserInfo::eventFilter(QObject *watched, QEvent *event)
{
    // Double-clicks are not consumed here and pass on to the base filter and the box.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_homePage)
            openHomePage();
        else if (watched == m_email)
            openMail();
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Return and keypad Enter are both consumed, so the key goes no further than this filter.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The last box of a page moves to the first box of the next.
            if (watched == m_email) {
                // The second page is shown first so that the representative box is visible when it
                // takes focus.
                m_tabs->setCurrentIndex(1);
                m_representative->setFocus();
            } else {
                focusNextChild();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmUserInfo::reload()
{
    const maintenance::CompanyInfo info = maintenance::readCompanyInfo(*data::dmData());
    m_company->setText(info.company);
    m_address->setText(info.address);
    m_manager->setText(info.manager);
    m_phone->setText(info.phone);
    m_mobile->setText(info.mobile);
    m_homePage->setText(info.homePage);
    m_email->setText(info.email);
    m_representative->setText(info.representative);
    m_profile->setPlainText(info.profile);
}

// Blanks the screen only; the stored record is kept until save runs.
void TFrmUserInfo::clearAll()
{
    for (QLineEdit *e : {m_company, m_address, m_manager, m_phone, m_mobile, m_homePage, m_email, m_representative})
        e->clear();
    m_profile->clear();
    m_tabs->setCurrentIndex(0);
    m_company->setFocus();
}

void TFrmUserInfo::save()
{
    // Every field is taken from its widget, including those on the page that is not shown.
    maintenance::CompanyInfo info;
    info.company = m_company->text();
    info.address = m_address->text();
    info.manager = m_manager->text();
    info.phone = m_phone->text();
    info.mobile = m_mobile->text();
    info.homePage = m_homePage->text();
    info.email = m_email->text();
    info.representative = m_representative->text();
    info.profile = m_profile->toPlainText();
    // A failed write has shown the data module's message already.
    if (maintenance::saveCompanyInfo(*data::dmData(), info))
        showMessage(QStringLiteral("当前更改成功！"), MsgInfo);
}

void TFrmUserInfo::openHomePage()
{
    // Nothing opens when the helper yields an invalid URL.
    const QUrl url = maintenance::homePageUrl(m_homePage->text());
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

void TFrmUserInfo::openMail()
{
    const QUrl url = maintenance::mailUrl(m_email->text());
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

} // namespace velmora::ui
