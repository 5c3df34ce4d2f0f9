#pragma once
#include "StatisticsWindowSpec.h"
#include <QHash>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

namespace velmora::ui {

// The filters of a statistics window as its spec lays them out: the date
// range with its check boxes, the boxes with their pickers and code lists,
// the option rows and check boxes. Enter moves on to the next box.
class StatisticsFilterPanel : public QWidget
{
    Q_OBJECT
public:
    explicit StatisticsFilterPanel(const StatisticsWindowSpec &spec, QWidget *parent = nullptr);

    // What the boxes hold now, as the runner takes it (grouping aside).
    statistics::FilterValues values() const;
    QWidget *filterBox(const QString &key) const { return m_boxes.value(key); }
    // The text box of a filter, the edit of a combo box included.
    QLineEdit *box(const QString &key) const;
    // The report's period caption from the two date pickers.
    QString periodCaption(const QString &title) const;

signals:
    // A check box changed: the open result may be filtered again.
    void checkToggled();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildDates();
    QWidget *buildBox(const statistics::Filter &f);
    QString nameOf(const statistics::Filter &f) const;
    void pick(const statistics::Filter &f, QLineEdit *edit);
    void refillSubType(const statistics::Filter &f, QComboBox *box);

    const StatisticsWindowSpec &m_spec;
    QHash<QString, QWidget *> m_boxes;
    QHash<QString, QButtonGroup *> m_choiceGroups;
    QCheckBox *m_fromOn = nullptr;
    QCheckBox *m_toOn = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    bool m_staffFilled = false;
};

} // namespace velmora::ui
