#pragma once
#include <QList>
#include <QStringList>

class QAbstractItemModel;
class QWidget;

namespace velmora::ui {

// What forms show in their entry fields (and in the models given), taken
// when a record is loaded or started, so that a later look can tell whether
// the user has entered anything since.
class FormSnapshot
{
public:
    using Forms = QList<const QWidget *>;
    using Models = QList<const QAbstractItemModel *>;

    void take(const Forms &forms, const Models &models = {});
    // True when a form or a model now shows something else than at take().
    bool changed(const Forms &forms, const Models &models = {}) const;
    void clear() { m_state.clear(); }

    // A control that holds no entry of the record (a "连续新增" tick).
    static void ignore(QWidget *control);

private:
    static QStringList read(const Forms &forms, const Models &models);
    QStringList m_state;
};

} // namespace velmora::ui
