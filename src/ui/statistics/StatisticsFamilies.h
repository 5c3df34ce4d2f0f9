#pragma once
#include "MovementWindow.h"
#include "statistics/CurrentStock.h"
#include "statistics/DetailStatements.h"
#include "statistics/LedgerStatements.h"
#include "statistics/PeriodAnalysis.h"

class QChartView;

namespace velmora::ui {

// Line-level in/out lists: one row per bill line, signed, in date order.
class DetailStatWindow : public MovementWindow
{
    Q_OBJECT
public:
    DetailStatWindow(statistics::DetailKind kind, QWidget *parent);

public slots:
    // Another window's jump: the lines of one production number, at once.
    void queryProductionNumber(const QString &number);
};

// Opening, movements and closing per item; a movement row opens its bill.
class StockLedgerWindow : public MovementWindow
{
    Q_OBJECT
public:
    StockLedgerWindow(statistics::LedgerKind kind, QWidget *parent);

    // The bill editor's class and main-menu action for a bill kind the
    // ledger opens; empty class when it opens none.
    struct Opener
    {
        int action = 0;
        QString className;
    };
    Opener openerFor(int billKind) const;

protected:
    void activateRow(int row) override;

private:
    statistics::LedgerKind m_kind;
};

// Stock of every item now, with its limits and the alarm choice.
class CurrentStockWindow : public MovementWindow
{
    Q_OBJECT
public:
    CurrentStockWindow(statistics::StockKind kind, QWidget *parent);

protected:
    void showResult(const statistics::StatRows &rows) override;
    void checkToggled(bool on) override;

private:
    void applyZeroFilter();
};

// Movements per day, ten-day period or month, listed and charted.
class PeriodAnalysisWindow : public MovementWindow
{
    Q_OBJECT
public:
    PeriodAnalysisWindow(statistics::AnalysisKind kind, QWidget *parent);
    QChartView *chartView() const { return m_chart; }

protected:
    void showResult(const statistics::StatRows &rows) override;

private:
    statistics::AnalysisKind m_kind;
    QChartView *m_chart = nullptr;
};

} // namespace velmora::ui
