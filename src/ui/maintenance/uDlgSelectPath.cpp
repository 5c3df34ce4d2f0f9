/*
 * Builds a folder picker on a QFileSystemModel that lists directories only. The drive combo sets
 * the root of the tree, picking a folder in the tree writes its path into the label, and
 * chosenPath returns whatever text the label holds. The constructor starts on the drive that
 * matches the given path and selects that path if it is an existing folder. selectPath runs the
 * dialog modally and falls back to the given path.
 */
#include "uDlgSelectPath.h"
#include "app/DialogButtons.h"
#include "app/DialogSeam.h"
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace velmora::ui {

TDlgSelectPath::TDlgSelectPath(const QString &path, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TDlgSelectPath"));
    setWindowTitle(QStringLiteral("选择文件路径"));
    m_drive = new QComboBox;
    m_drive->setObjectName(QStringLiteral("cbbDrive"));
    for (const QFileInfo &d : QDir::drives())
        m_drive->addItem(d.absolutePath());
    m_model = new QFileSystemModel(this);
    // Only directories are listed, without the . and .. entries.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_tree = new QTreeView;
    m_tree->setObjectName(QStringLiteral("tvFolders"));
    m_tree->setModel(m_model);
    // Every column after the name (size, type, date) is hidden, leaving a plain folder tree.
    for (int c = 1; c < m_model->columnCount(); ++c)
        m_tree->hideColumn(c);
    m_tree->header()->hide();
    m_path = new QLabel;
    m_path->setObjectName(QStringLiteral("lblPath"));
    m_path->setWordWrap(true);

    auto *ok = dialogButton(QStringLiteral("确定[&O]"), "btnOK");
    auto *cancel = dialogButton(QStringLiteral("取消[&C]"), "btnCancel");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_drive, &QComboBox::textActivated, this, &TDlgSelectPath::showDrive);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { m_path->setText(m_model->filePath(current)); });

    auto *drive = new QHBoxLayout;
    drive->addWidget(new QLabel(QStringLiteral("驱动器:")));
    drive->addWidget(m_drive, 1);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("路径名：")));
    pathRow->addWidget(m_path, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(drive);
    layout->addWidget(m_tree, 1);
    layout->addLayout(pathRow);
    layout->addLayout(buttonRow({ok, cancel}));
    resize(360, 420);

    // Native separators are turned into forward slashes first, so the comparison with drive roots,
    // which absolutePath gives with forward slashes, works on Windows input such as "D:\\data".
    const QString given = QDir::fromNativeSeparators(path.trimmed());
    QString drivePath = m_drive->count() ? m_drive->itemText(0) : QDir::rootPath();
    // The last drive whose root starts the given path wins, compared case-insensitively: "d:/data"
    // picks "D:/". With no match the first drive is kept, or the root path when no drives are
    // listed.
    for (int i = 0; i < m_drive->count(); ++i)
        if (!given.isEmpty() && given.startsWith(m_drive->itemText(i), Qt::CaseInsensitive))
            drivePath = m_drive->itemText(i);
    m_drive->setCurrentText(drivePath);
    showDrive(drivePath);
    // A path that is not an existing directory selects nothing and leaves the label on the drive
    // root.
    if (QFileInfo(given).isDir())
        showFolder(QFileInfo(given).absoluteFilePath());
}

void TDlgSelectPath::showDrive(const QString &drive)
{
    // setRootPath starts loading that drive and returns its index, which becomes the top of the
    // tree.
    m_tree->setRootIndex(m_model->setRootPath(drive));
    m_path->setText(drive);
}

void TDlgSelectPath::showFolder(const QString &folder)
{
    const QModelIndex index = m_model->index(folder);
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
    m_path->setText(folder);
}

QString TDlgSelectPath::chosenPath() const { return m_path->text(); }

QString TDlgSelectPath::selectPath(QWidget *parent, const QString &path)
{
    TDlgSelectPath dialog(path, parent);
    // Cancelling, or accepting with an empty label, gives back the original path unchanged.
    return execDialog(&dialog) == QDialog::Accepted && !dialog.chosenPath().isEmpty() ? dialog.chosenPath() : path;
}

} // namespace velmora::ui
