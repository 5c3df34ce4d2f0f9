/*
 * Shows and edits the goods or product category tree in a dialog. The tree is loaded in full from
 * the data module into QTreeWidget items that carry each category's code and path in custom roles.
 * Add, rename and delete write to the database first and, on success, patch the tree in place
 * instead of reloading it. After that they recompute the icons, since a top-level node's image
 * depends on whether it has children. In the pick modes OK and Cancel are shown and the chosen
 * path is returned. The root item stands for all categories and can't be chosen, renamed, deleted
 * or given siblings.
 */
#include "uFrmTreeCodeMan.h"
#include "uDLGenterCaption.h"
#include "app/DialogSeam.h"
#include "app/Library.h"
#include "data/DataModule.h"
#include "data/Messages.h"
#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora::ui {

using namespace catalogue;

namespace {
const QString kLinkFailed = QStringLiteral("数据连接失败，请与作者联系... ");

// The tree's image list: 0 the root, 1 a top-level category with children,
// 2 any other category, 3 a selected category other than the first two.
QPixmap nodeImage(int index)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen outline(QColor(0x80, 0x60, 0x10), 1);
    // Image 0 is drawn on its own and returns early; the other three share the folder outline.
    if (index == 0) {
        // A drawer cabinet: all categories.
        p.setPen(QPen(QColor(0x2a, 0x4a, 0x7f), 1));
        p.setBrush(QColor(0x6f, 0x9c, 0xd8));
        p.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 1.5, 1.5);
        p.setPen(QPen(Qt::white, 1));
        for (int y : {5, 9})
            p.drawLine(QPointF(3.5, y + 0.5), QPointF(12.5, y + 0.5));
        for (int y : {3, 7, 11})
            p.drawLine(QPointF(7, y + 0.5), QPointF(9, y + 0.5));
        return pm;
    }
    // Image 3 uses stronger colours than images 1 and 2 and, further down, adds a tick mark.
    const QColor back = index == 3 ? QColor(0xf0, 0xa0, 0x30) : QColor(0xe8, 0xc0, 0x50);
    const QColor front = index == 3 ? QColor(0xff, 0xc8, 0x60) : QColor(0xff, 0xe0, 0x80);
    p.setPen(outline);
    p.setBrush(back);
    QPainterPath tab;
    tab.moveTo(1.5, 3.5);
    tab.lineTo(6.5, 3.5);
    tab.lineTo(7.5, 5.0);
    tab.lineTo(14.5, 5.0);
    tab.lineTo(14.5, 13.5);
    tab.lineTo(1.5, 13.5);
    tab.closeSubpath();
    p.drawPath(tab);
    p.setBrush(front);
    if (index == 1) {
        // Open: the front leans forward over the contents.
        QPainterPath lid;
        lid.moveTo(3.5, 7.5);
        lid.lineTo(15.5, 7.5);
        lid.lineTo(13.5, 13.5);
        lid.lineTo(1.5, 13.5);
        lid.closeSubpath();
        p.drawPath(lid);
    } else {
        p.drawRect(QRectF(1.5, 6.5, 13, 7));
    }
    if (index == 3) {
        p.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 1.5));
        p.drawLine(QPointF(5, 10), QPointF(7, 12));
        p.drawLine(QPointF(7, 12), QPointF(11, 8));
    }
    return pm;
}

QIcon nodeIcon(int image, int selectedImage)
{
    // The four pixmaps are painted once, on first use; both indexes must lie in 0..3.
    static const QPixmap images[4] = {nodeImage(0), nodeImage(1), nodeImage(2), nodeImage(3)};
    QIcon icon;
    icon.addPixmap(images[image], QIcon::Normal);
    icon.addPixmap(images[selectedImage], QIcon::Selected);
    return icon;
}

// The caption goes in column 0's display text; code and path go in the dialog's own roles on that
// column.
QTreeWidgetItem *makeItem(const QString &code, const QString &caption, const QString &path)
{
    auto *item = new QTreeWidgetItem(QStringList{caption});
    item->setData(0, TFrmTreeCodeMan::CodeRole, code);
    item->setData(0, TFrmTreeCodeMan::PathRole, path);
    return item;
}

// Depth-first recursion, so the item tree mirrors the CategoryNode tree in the same child order.
void addChildren(QTreeWidgetItem *item, const CategoryNode &node)
{
    for (const CategoryNode &c : node.children) {
        QTreeWidgetItem *child = makeItem(c.code, c.name, c.path);
        item->addChild(child);
        addChildren(child, c);
    }
}

QString codeOf(const QTreeWidgetItem *item) { return item->data(0, TFrmTreeCodeMan::CodeRole).toString(); }
QString pathOf(const QTreeWidgetItem *item) { return item->data(0, TFrmTreeCodeMan::PathRole).toString(); }

// Captions from the top-level category down to the item.
QStringList captionsFromTop(const QTreeWidgetItem *item)
{
    QStringList names;
    // The loop stops before the root item (the one without a parent), so root > A > B gives [A,
    // B], and the root itself gives an empty list.
    for (const QTreeWidgetItem *i = item; i && i->parent(); i = i->parent())
        names.prepend(i->text(0));
    return names;
}

QPushButton *sideButton(const QString &text, const char *name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setMinimumWidth(110);
    return b;
}
} // namespace

TFrmTreeCodeMan::TFrmTreeCodeMan(QWidget *parent, Mode mode) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmTreeCodeMan"));

    auto *hint = new QLabel(
        QStringLiteral("    增加节点，需先选中左边框里的节点成灰色，然后才能选择增加同级节点或子节点"));
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));

    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("tvCategory"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // Double click is kept for choosing in pick mode, so it must not also toggle expansion.
    m_tree->setExpandsOnDoubleClick(false);
    // The filter takes Enter before the tree can handle it; see eventFilter.
    m_tree->installEventFilter(this);

    auto *addSame = new QAction(QStringLiteral("添加同类(&A)"), this);
    addSame->setObjectName(QStringLiteral("actAddSame"));
    auto *addSub = new QAction(QStringLiteral("添加子类(&C)"), this);
    addSub->setObjectName(QStringLiteral("actAddChild"));
    auto *edit = new QAction(QStringLiteral("修    改"), this);
    edit->setObjectName(QStringLiteral("actEdit"));
    edit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    auto *del = new QAction(QStringLiteral("删除(包含子类)"), this);
    del->setObjectName(QStringLiteral("actDel"));
    del->setShortcut(QKeySequence(Qt::Key_Delete));
    // The actions are added to the dialog with window scope, so Ctrl+S and Delete work wherever
    // the focus is in the dialog.
    for (QAction *a : {addSame, addSub, edit, del}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    connect(addSame, &QAction::triggered, this, &TFrmTreeCodeMan::addSibling);
    connect(addSub, &QAction::triggered, this, &TFrmTreeCodeMan::addChild);
    connect(edit, &QAction::triggered, this, &TFrmTreeCodeMan::renameSelected);
    connect(del, &QAction::triggered, this, &TFrmTreeCodeMan::deleteSelected);

    auto *popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("pmTree"));
    popup->addActions({addSame, addSub, edit, del});
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint &pos) { popup->popup(m_tree->viewport()->mapToGlobal(pos)); });
    // Choosing by double click only happens in pick mode and never on the root.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (isPickMode() && !isRoot(item))
            choose();
    });

    // Each side button only triggers its action, so button, menu and shortcut all take the same
    // path.
    auto *btnAddSame = sideButton(addSame->text(), "btnAddSame");
    auto *btnAddChild = sideButton(addSub->text(), "btnAddChild");
    auto *btnEdit = sideButton(QStringLiteral("修    改(&E)"), "btnEdit");
    auto *btnDel = sideButton(del->text(), "btnDel");
    m_ok = sideButton(QStringLiteral("确定"), "btnOK");
    m_cancel = sideButton(QStringLiteral("取消"), "btnCancel");
    connect(btnAddSame, &QPushButton::clicked, addSame, &QAction::trigger);
    connect(btnAddChild, &QPushButton::clicked, addSub, &QAction::trigger);
    connect(btnEdit, &QPushButton::clicked, edit, &QAction::trigger);
    connect(btnDel, &QPushButton::clicked, del, &QAction::trigger);
    connect(m_ok, &QPushButton::clicked, this, &TFrmTreeCodeMan::choose);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *side = new QVBoxLayout;
    for (QPushButton *b : {btnAddSame, btnAddChild, btnEdit, btnDel})
        side->addWidget(b);
    side->addStretch();
    side->addWidget(m_ok);
    side->addWidget(m_cancel);
    auto *body = new QHBoxLayout;
    body->addWidget(m_tree, 1);
    body->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(body, 1);
    resize(480, 420);
    // ShowCategories runs last because it sets the visibility of m_ok and m_cancel, which must
    // exist by then.
    ShowCategories(mode);
}

CategoryKind TFrmTreeCodeMan::kind() const
{
    // Both product modes give the Products tree; both goods modes give Goods.
    return m_mode == ManageProducts || m_mode == PickProducts ? CategoryKind::Products : CategoryKind::Goods;
}

QString TFrmTreeCodeMan::rootCaption() const
{
    return kind() == CategoryKind::Products ? QStringLiteral("产成品类型资料") : QStringLiteral("原材料类型资料");
}

void TFrmTreeCodeMan::ShowCategories(Mode mode)
{
    // The mode is stored first, because rootCaption, kind and isPickMode all read it.
    m_mode = mode;
    setWindowTitle(rootCaption());
    m_ok->setVisible(isPickMode());
    m_cancel->setVisible(isPickMode());
    fillTree();
}

void TFrmTreeCodeMan::fillTree()
{
    bool ok = false;
    const CategoryNode root = FillCategoryTree(*data::dmData(), rootCaption(), kind(), &ok);
    // On a failed load the message is shown, but the tree is still rebuilt from whatever root came
    // back.
    if (!ok)
        showMessage(QStringLiteral("打开操作失败，请检查数据连接... "), MsgError);
    m_tree->clear();
    // The root node becomes the single top-level item. It starts expanded and current, which is
    // where a failed findPath leaves the selection.
    QTreeWidgetItem *top = makeItem(root.code, root.name, root.path);
    m_tree->addTopLevelItem(top);
    addChildren(top, root);
    top->setExpanded(true);
    m_tree->setCurrentItem(top);
    applyImages();
}

// Direct children of the root that have children get image 1 in both states. Every other category
// gets image 2, or image 3 when selected. Deeper levels are visited breadth-first through the
// pending queue.
void TFrmTreeCodeMan::applyImages()
{
    QTreeWidgetItem *top = m_tree->topLevelItemCount() ? m_tree->topLevelItem(0) : nullptr;
    if (!top)
        return;
    top->setIcon(0, nodeIcon(0, 0));
    QList<QTreeWidgetItem *> pending;
    for (int i = 0; i < top->childCount(); ++i) {
        QTreeWidgetItem *item = top->child(i);
        const bool full = item->childCount() > 0;
        item->setIcon(0, full ? nodeIcon(1, 1) : nodeIcon(2, 3));
        for (int j = 0; j < item->childCount(); ++j)
            pending << item->child(j);
    }
    while (!pending.isEmpty()) {
        QTreeWidgetItem *item = pending.takeFirst();
        item->setIcon(0, nodeIcon(2, 3));
        for (int j = 0; j < item->childCount(); ++j)
            pending << item->child(j);
    }
}

QTreeWidgetItem *TFrmTreeCodeMan::selectedNode() const
{
    return m_tree->currentItem();
}

bool TFrmTreeCodeMan::isRoot(const QTreeWidgetItem *item) const
{
    // A null item counts as not-root, so callers that must refuse null check for it themselves.
    return item && !item->parent();
}

// Breadth-first search that returns the first item whose stored path equals the given one, or
// nullptr.
QTreeWidgetItem *TFrmTreeCodeMan::findPath(const QString &path) const
{
    QList<QTreeWidgetItem *> pending;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        pending << m_tree->topLevelItem(i);
    while (!pending.isEmpty()) {
        QTreeWidgetItem *item = pending.takeFirst();
        if (pathOf(item) == path)
            return item;
        for (int j = 0; j < item->childCount(); ++j)
            pending << item->child(j);
    }
    return nullptr;
}

QString TFrmTreeCodeMan::PickCategory(const QString &initialPath)
{
    if (QTreeWidgetItem *item = findPath(initialPath)) {
        m_tree->setCurrentItem(item);
        item->setExpanded(true);
        m_tree->scrollToItem(item);
    }
    // Cancelling returns initialPath unchanged. Acceptance only comes through choose(), which
    // refuses the root and a missing selection.
    if (execDialog(this) != QDialog::Accepted)
        return initialPath;
    return pathOf(selectedNode());
}

QString TFrmTreeCodeMan::PickCategory(QWidget *parent, CategoryKind kind, const QString &initialPath)
{
    // The dialog lives on the stack for the one pick, in the pick mode that matches the category
    // kind.
    TFrmTreeCodeMan window(parent, kind == CategoryKind::Products ? PickProducts : PickGoods);
    dispFormPos(&window, 1);
    return window.PickCategory(initialPath);
}

void TFrmTreeCodeMan::addSibling()
{
    QTreeWidgetItem *item = selectedNode();
    if (!item)
        return;
    if (isRoot(item)) {
        showMessage(QStringLiteral("不能增加根节点的同类节点，该节点只能增加子节点！"), MsgWarning);
        return;
    }
    // The new code is asked for before the caption is entered. Full and any other non-Ok status
    // both stop here without writing.
    const NextCode next = NextCategoryCode(*data::dmData(), codeOf(item), kind(), NewCategory::Sibling);
    if (next.status == NextCode::Full) {
        showMessage(QStringLiteral("此节点的同类已满999个，不能再增加！"), MsgWarning);
        return;
    }
    if (next.status != NextCode::Ok) {
        showMessage(kLinkFailed, MsgError);
        return;
    }
    const QString name = TDLGenterCaption::enterCaption(
        this, QStringLiteral("添加 %1 %2 同类").arg(codeOf(item), item->text(0)));
    // A blank caption abandons the add without writing anything.
    if (name.trimmed().isEmpty())
        return;
    // Siblings of a top-level category hang straight off kRootCategoryPath. Deeper ones build on
    // the path produced by CategoryPathOf from the captions of the selected item's line.
    const QString path = isRoot(item->parent())
        ? kRootCategoryPath + name
        : CategoryPathOf(captionsFromTop(item), true) + QLatin1Char('\\') + name;
    if (!insertCategory(*data::dmData(), kind(), next.code, name, path)) {
        showMessage(kLinkFailed, MsgError);
        return;
    }
    // The item is added only after the insert succeeds, so the tree never shows a category that
    // isn't stored; it goes at the end of the parent's children.
    item->parent()->addChild(makeItem(next.code, name.trimmed(), path));
    applyImages();
}

void TFrmTreeCodeMan::addChild()
{
    QTreeWidgetItem *item = selectedNode();
    if (!item)
        return;
    // Under the root an empty code is passed, so the code comes out as that of a top-level
    // category.
    const NextCode next = NextCategoryCode(*data::dmData(), isRoot(item) ? QString() : codeOf(item), kind(),
                                           NewCategory::Child);
    if (next.status == NextCode::Full) {
        showMessage(QStringLiteral("此节点下的子类已满999个，不能再增加！"), MsgWarning);
        return;
    }
    if (next.status != NextCode::Ok) {
        showMessage(kLinkFailed, MsgError);
        return;
    }
    const QString name = TDLGenterCaption::enterCaption(
        this, QStringLiteral("添加 %1 %2 子类").arg(codeOf(item), item->text(0)));
    if (name.trimmed().isEmpty())
        return;
    // Under the root the child path starts from kRootCategoryPath; elsewhere it starts from the
    // selected item's stored path.
    const QString path = childCategoryPath(isRoot(item) ? kRootCategoryPath : pathOf(item), name);
    if (!insertCategory(*data::dmData(), kind(), next.code, name, path)) {
        showMessage(kLinkFailed, MsgError);
        return;
    }
    item->addChild(makeItem(next.code, name.trimmed(), path));
    item->setExpanded(true);
    applyImages();
}

void TFrmTreeCodeMan::renameSelected()
{
    QTreeWidgetItem *item = selectedNode();
    if (!item || isRoot(item))
        return;
    // The old path comes from the captions shown on screen, with the false flag for
    // CategoryPathOf; the parent's stored path is passed on for the new path.
    const QString oldPath = CategoryPathOf(captionsFromTop(item), false);
    const QString name = TDLGenterCaption::enterCaption(
        this, QStringLiteral("修改类别 %1 %2 子类").arg(codeOf(item), item->text(0)), item->text(0));
    if (name.trimmed().isEmpty())
        return;
    const CategoryRename r =
        renameCategoryTo(*data::dmData(), kind(), codeOf(item), oldPath, pathOf(item->parent()), name);
    if (r.status == CategoryRename::Failed) {
        showMessage(kLinkFailed, MsgError);
        return;
    }
    // Only Renamed updates the item's caption and path; any other non-failed status leaves the
    // tree as it was.
    if (r.status == CategoryRename::Renamed) {
        item->setText(0, name.trimmed());
        item->setData(0, PathRole, r.path);
    }
}

void TFrmTreeCodeMan::deleteSelected()
{
    QTreeWidgetItem *item = selectedNode();
    // The root stands for all categories; there is nothing of its own to delete.
    if (!item || isRoot(item))
        return;
    const QString question = item->childCount() > 0
        ? QStringLiteral("此节点包含有子节点，真的要删除所有的子节点吗？")
        : QStringLiteral("真的要删除当前节点 “%1%2” 吗？").arg(codeOf(item), item->text(0));
    // Nothing is deleted unless the question is answered with OK; a node with children gets the
    // question about its whole subtree.
    if (showMessage(question, MsgQuestion) != AnswerOk)
        return;
    if (!deleteCategorySubtree(*data::dmData(), kind(), codeOf(item)))
        return;
    // Deleting the item also deletes its child items, matching the subtree removed from the
    // database.
    delete item;
    applyImages();
}

// Enter and double click already skip the root; the message here covers the OK button.
void TFrmTreeCodeMan::choose()
{
    QTreeWidgetItem *item = selectedNode();
    if (!item || isRoot(item)) {
        showMessage(QStringLiteral("不能选择根节点！"), MsgWarning);
        return;
    }
    accept();
}

bool TFrmTreeCodeMan::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter never reaches the tree. In pick mode it chooses a non-root node; in manage mode it
        // only moves focus to the next control.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (isPickMode()) {
                if (!isRoot(selectedNode()))
                    choose();
            }
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace velmora::ui
