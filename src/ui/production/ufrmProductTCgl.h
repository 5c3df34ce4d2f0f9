#pragma once
#include "catalogue/CatalogueListWindow.h"
#include "production/Launches.h"
#include <memory>

class QDateEdit;
class QListWidget;

namespace velmora::ui {

// 产品投产管理: launches by date, field and state, with the state commands.
class TfrmProductTCgl : public CatalogueListWindow
{
    Q_OBJECT
public:
    explicit TfrmProductTCgl(QWidget *parent = nullptr);

    // What the search bar does not hold (launch dates, state), read from
    // the window's own widgets at each search.
    struct Extras
    {
        std::function<void(production::LaunchSearch &)> fill;
        std::function<QString()> period;
    };
    static CatalogueListDescription describe(std::shared_ptr<Extras> extras);

    QAction *stateCommand(production::LaunchCommand command) const;
    void runCommand(production::LaunchCommand command);

protected:
    void currentRowChanged(int row) override;

private:
    TfrmProductTCgl(QWidget *parent, std::shared_ptr<Extras> extras);

    std::shared_ptr<Extras> m_extras;
    QList<QAction *> m_commands;
    QListWidget *lstState = nullptr;
    QCheckBox *chkFrom = nullptr;
    QDateEdit *dtpFrom = nullptr;
    QCheckBox *chkTo = nullptr;
    QDateEdit *dtpTo = nullptr;
};

} // namespace velmora::ui
