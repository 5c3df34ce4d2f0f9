#pragma once
#include <QDialog>

class QListWidget;

namespace velmora::ui {

// "字段列表": tick the columns a grid shows.
class TFrmDispFieldXz : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDispFieldXz(QWidget *parent = nullptr);
    void setFields(const QStringList &captions, const QList<bool> &shown);
    QList<bool> shownFields() const;
    QListWidget *fieldList() const { return m_list; }

private:
    QListWidget *m_list;
};

} // namespace velmora::ui
