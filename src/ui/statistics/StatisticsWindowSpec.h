#pragma once
#include "data/RowSetModel.h"
#include "statistics/MovementFilters.h"
#include "statistics/StatisticsDescription.h"
#include <QSqlDatabase>
#include <functional>

class QWidget;

namespace velmora::ui {

class StatisticsWindow;

// Runs a statistic on db with what the filter panel holds; may run on a
// connection of a worker thread, so it touches nothing but db.
using StatisticsRunner = std::function<statistics::StatRows(QSqlDatabase db, const statistics::FilterValues &values,
                                                            const statistics::Progress &progress)>;

// One window of the frame: its description (texts, filters, options, check
// boxes, columns, formats, sorting, progress steps, statements) and what the
// frame does differently for it.
struct StatisticsWindowSpec
{
    statistics::StatisticsDescription description;

    // Object names: "chk" and "dtp" + these for the date range; the close button.
    QString fromName = QStringLiteral("From");
    QString toName = QStringLiteral("To");
    const char *closeName = "tbClose";
    // Filter boxes are named by their key; otherwise "edt" + the key capitalised.
    bool boxesNamedByKey = true;
    // The dates on a row of their own and the option rows and check boxes
    // together on the panel's last row, instead of flowing with the boxes.
    bool optionsOnOwnRows = false;

    // Runs on a connection of its own thread so the window keeps drawing.
    bool inBackground = false;
    bool busyCursor = false;
    // Answers memoDate, sCurKHname (and memoCaption) to its reports;
    // otherwise the data module's answers apply.
    bool reportAnswers = true;
    // The box another window's jump fills with a production number; empty: none.
    QString productionNumberKey;

    // Empty: the description's statements through the core runner.
    StatisticsRunner run;
    // Empty: rows of the description's redBelowZeroField below zero in red.
    data::RowSetModel::CellStyler styler;
    // Keeps only the rows of the open result it accepts; applied again at
    // once when a check box changes.
    std::function<bool(const data::RowView &row, const statistics::FilterValues &values)> rowFilter;
    // The result just went into the grid.
    std::function<void(StatisticsWindow &window)> afterResult;
    // Double-click on a row of a non-empty result.
    std::function<void(StatisticsWindow &window, int row)> activate;
    // A widget beside the grid, sharing the width with it (the analyses' chart).
    std::function<QWidget *(StatisticsWindow &window)> besideGrid;
};

} // namespace velmora::ui
