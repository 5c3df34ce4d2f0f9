#pragma once
#include "CatalogueCommon.h"
#include "data/DataModule.h"
#include <QString>

namespace velmora::catalogue {

// The codes one picker opening has taken. Each opening writes its own
// session into tempCode, so pickers open at the same time, here or on other
// workstations, never hide each other's rows. The rows go when the picker
// closes (or this object does).
class PickerSession
{
public:
    explicit PickerSession(data::DataModule &dm);
    ~PickerSession();
    PickerSession(const PickerSession &) = delete;
    PickerSession &operator=(const PickerSession &) = delete;

    const QString &id() const { return m_id; }
    // Hides the code from this opening's list.
    bool take(const QString &code);
    bool isTaken(const QString &code) const;
    // Empties this opening's rows; the picker calls it when it closes.
    bool clear();

    // "and not(F_code in ...)" over this opening's rows, for a picker list.
    void appendNotTaken(ListQuery &q, const QString &column = QStringLiteral("F_code")) const;

private:
    data::DataModule &m_dm;
    QString m_id;
};

} // namespace velmora::catalogue
