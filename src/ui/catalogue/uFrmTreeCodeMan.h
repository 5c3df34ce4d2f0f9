#pragma once
#include "catalogue/CategoryTree.h"
#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmora::ui {

// The category trees: managed from the menu, picked from by the category
// fields of edit dialogs and query screens. Every change is written at once.
class TFrmTreeCodeMan : public QDialog
{
    Q_OBJECT
public:
    enum Mode { ManageGoods, PickGoods, ManageProducts, PickProducts };

    explicit TFrmTreeCodeMan(QWidget *parent = nullptr, Mode mode = ManageGoods);

    void ShowCategories(Mode mode);
    // Shows the window (already in a pick mode) modally with the node of
    // initialPath selected; the chosen node's path, or initialPath when cancelled.
    QString PickCategory(const QString &initialPath);
    // What a category field's button calls.
    static QString PickCategory(QWidget *parent, catalogue::CategoryKind kind, const QString &initialPath);

    Mode mode() const { return m_mode; }
    catalogue::CategoryKind kind() const;
    QTreeWidget *tree() const { return m_tree; }

    enum Role { CodeRole = Qt::UserRole + 1, PathRole };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isPickMode() const { return m_mode == PickGoods || m_mode == PickProducts; }
    QString rootCaption() const;
    void fillTree();
    void applyImages();
    QTreeWidgetItem *selectedNode() const;
    bool isRoot(const QTreeWidgetItem *item) const;
    QTreeWidgetItem *findPath(const QString &path) const;

    void addSibling();
    void addChild();
    void renameSelected();
    void deleteSelected();
    void choose();

    Mode m_mode = ManageGoods;
    QTreeWidget *m_tree;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace velmora::ui
