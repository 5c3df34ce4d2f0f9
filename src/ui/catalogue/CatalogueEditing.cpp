#include "CatalogueEditing.h"
#include "catalogue/CategoryTree.h"
#include "data/DataModule.h"
#include "data/Messages.h"
#include "data/NumberFormat.h"
#include <QTreeWidget>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>
#include <cmath>

namespace velmora::ui::editing {

namespace {
const QString kMoneyPicture = QStringLiteral("￥,0.00##");

class MoneySpinBox : public QDoubleSpinBox
{
public:
    using QDoubleSpinBox::QDoubleSpinBox;

    QString textFromValue(double value) const override
    {
        const QString body = data::formatNumber(std::fabs(value), kMoneyPicture);
        return value < 0 ? QStringLiteral("-") + body : body;
    }

    double valueFromText(const QString &text) const override
    {
        QString t = text;
        t.remove(QChar(0xFFE5)).remove(QLatin1Char(',')).remove(QLatin1Char(' '));
        return t.toDouble();
    }

    QValidator::State validate(QString &input, int &) const override
    {
        QString t = input;
        t.remove(QChar(0xFFE5)).remove(QLatin1Char(',')).remove(QLatin1Char(' '));
        if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("."))
            return QValidator::Intermediate;
        bool ok = false;
        t.toDouble(&ok);
        return ok ? QValidator::Acceptable : QValidator::Invalid;
    }
};

void plain(QDoubleSpinBox *box, const QString &objectName)
{
    box->setObjectName(objectName);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    box->setRange(-1e12, 1e12);
    box->setDecimals(4);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}
} // namespace

QDoubleSpinBox *moneyEdit(QWidget *parent, const QString &objectName)
{
    auto *box = new MoneySpinBox(parent);
    plain(box, objectName);
    return box;
}

QDoubleSpinBox *numberEdit(QWidget *parent, const QString &objectName)
{
    auto *box = new QDoubleSpinBox(parent);
    plain(box, objectName);
    box->setDecimals(3);
    return box;
}

QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void Navigator::update(int current, int count) const
{
    first->setEnabled(current > 0);
    prior->setEnabled(current > 0);
    next->setEnabled(current >= 0 && current < count - 1);
    last->setEnabled(current >= 0 && current < count - 1);
}

void Navigator::setVisible(bool visible) const
{
    for (QToolButton *b : {first, prior, next, last})
        b->setVisible(visible);
}

Navigator navigator(QWidget *parent, QHBoxLayout *row, const std::function<void(int step)> &move)
{
    // step: -2 first, -1 prior, 1 next, 2 last.
    auto make = [&](const char *name, QStyle::StandardPixmap icon, const QString &tip, int step) {
        auto *b = new QToolButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(parent->style()->standardIcon(icon));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        QObject::connect(b, &QToolButton::clicked, parent, [move, step] { move(step); });
        row->addWidget(b);
        return b;
    };
    Navigator n;
    n.first = make("tbFirst", QStyle::SP_MediaSkipBackward, QStringLiteral("首项"), -2);
    n.prior = make("tbPrior", QStyle::SP_MediaSeekBackward, QStringLiteral("前项"), -1);
    n.next = make("tbNext", QStyle::SP_MediaSeekForward, QStringLiteral("后项"), 1);
    n.last = make("tbLast", QStyle::SP_MediaSkipForward, QStringLiteral("末项"), 2);
    return n;
}

void focusNext(QWidget *window)
{
    QWidget *from = window->focusWidget();
    if (!from)
        return;
    for (QWidget *w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (w != window && window->isAncestorOf(w) && w->isVisibleTo(window) && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool editKeys(QDialog *dialog, QObject *watched, QEvent *event, QPushButton *ok)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_S && key->modifiers() == Qt::ControlModifier) {
        if (ok && ok->isVisible() && ok->isEnabled())
            ok->click();
        return true;
    }
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->modifiers() != Qt::NoModifier)
        return false;
    if (qobject_cast<QPlainTextEdit *>(watched) || qobject_cast<QTextEdit *>(watched)
        || qobject_cast<QAbstractButton *>(watched))
        return false;
    if (auto *combo = qobject_cast<QComboBox *>(watched); combo && combo->view() && combo->view()->isVisible())
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || !dialog->isAncestorOf(w))
        return false;
    focusNext(dialog);
    return true;
}

void tabOrder(const QList<QWidget *> &chain)
{
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

namespace {
void addNodes(QTreeWidgetItem *parent, const catalogue::CategoryNode &node)
{
    for (const catalogue::CategoryNode &child : node.children) {
        auto *item = new QTreeWidgetItem(parent, QStringList{child.name});
        item->setData(0, Qt::UserRole, child.path);
        addNodes(item, child);
    }
}
} // namespace

void fillCategories(QTreeWidget *tree, catalogue::CategoryKind kind, const QString &rootCaption)
{
    tree->clear();
    auto *dm = data::dmData();
    if (!dm)
        return;
    bool ok = false;
    const catalogue::CategoryNode root = catalogue::FillCategoryTree(*dm, rootCaption, kind, &ok);
    if (!ok)
        showMessage(QStringLiteral("打开操作失败，请检查数据连接... "), MsgError);
    auto *top = new QTreeWidgetItem(tree, QStringList{root.name});
    top->setData(0, Qt::UserRole, QString());
    addNodes(top, root);
    top->setExpanded(true);
    tree->setCurrentItem(top);
}

QString categoryPathOf(const QTreeWidget *tree)
{
    const QTreeWidgetItem *item = tree->currentItem();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

void refill(QWidget *widget, const QStringList &items)
{
    auto *combo = qobject_cast<QComboBox *>(widget);
    if (!combo)
        return;
    const QString shown = combo->currentText();
    combo->blockSignals(true);
    combo->clear();
    combo->addItems(items);
    combo->setCurrentText(shown);
    combo->blockSignals(false);
}

} // namespace velmora::ui::editing
