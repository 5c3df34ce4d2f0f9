#pragma once
#include "ScratchSession.h"
#include "catalogue/CatalogueCommon.h"
#include "catalogue/PickerScratch.h"
#include "data/DataModule.h"
#include <QDate>
#include <QStringList>
#include <optional>

namespace velmora::production {

// ProductTC.F_TCflag.
enum LaunchState : int { kPending = 0, kExecuting = 1, kPaused = 2, kFinished = 3 };
// "待定", "执行", "暂停", "完工"; empty for anything else.
QString launchStateName(int state);

// The state's name as a column of a select list (program text only).
QString launchStateColumn(const QString &stateColumn);

// The state commands of the launch list.
enum class LaunchCommand { Execute, Pause, Finish };
struct LaunchCommandInfo
{
    LaunchCommand command;
    const char *name;   // action object name
    QString caption;
    QString question;
    QString doneMessage;
    int target;         // state written
};
const QList<LaunchCommandInfo> &launchCommands();
const LaunchCommandInfo &launchCommand(LaunchCommand command);
// Whether the command is offered for a launch in this state.
bool launchCommandEnabled(LaunchCommand command, int state);

// Moves the launch from the state shown to the command's state. Refused when
// the launch is gone or another workstation changed its state meanwhile.
ProductionResult setLaunchState(data::DataModule &dm, qint64 id, int shownState, LaunchCommand command);

// The launch list's search.
enum class LaunchField { None = -1, Code, Name, Type, Spec, Memo };
QStringList launchFieldItems(); // 货号 品名 类型 规格 备注
struct LaunchSearch
{
    LaunchField field = LaunchField::None;
    QString text;
    std::optional<QDate> from;
    std::optional<QDate> to;
    int state = -1; // -1: every state
};
// Every ProductTC column and F_state, the state's name.
catalogue::ListQuery launchListQuery(data::Engine engine, const LaunchSearch &search);

// A launch as the edit dialog writes it.
struct LaunchDraft
{
    QString number; // F_JHcode
    QString code;
    QString name;
    QString type;
    QString spec;
    QString unit;
    QDate date;
    double amount = 0;
    QString memo;
};
// A new launch in the state 待定; the result carries its F_ID.
ProductionResult addLaunch(data::DataModule &dm, const LaunchDraft &draft);
// Changes number, date, quantity and remark; refused when the launch is gone.
ProductionResult changeLaunch(data::DataModule &dm, qint64 id, const LaunchDraft &draft);
ProductionResult deleteLaunch(data::DataModule &dm, qint64 id);
// Whether a launch already carries this production number.
bool numberLaunched(data::DataModule &dm, const QString &number, bool *ok = nullptr);
// Plan bill numbers with no launch yet (the production number drop-down).
QStringList unlaunchedPlanNumbers(data::DataModule &dm);
QString launchDeleteQuestion(const QString &name, const QString &date);

// The source picker's pages.
enum class ProductPickField { None = -1, Code, Name, Spec };
enum class PlanPickField { None = -1, Number, Code, Name, Spec };
QStringList productPickItems(); // 货号 品名 规格
QStringList planPickItems();    // 计划单号 货号 品名 规格
// Products not yet launched from this opening of the picker.
catalogue::ListQuery launchProductQuery(data::Engine engine, const catalogue::PickerSession &taken,
                                        ProductPickField field, const QString &text, const QString &categoryPath);

// Plan lines not launched in full, per plan number and product code, with
// the product's description from the catalogue (the lines' copies where the
// product is gone), into tempJHproduct under the session.
ProductionResult buildPlanRemainders(ScratchSession &session);
catalogue::ListQuery planRemainderQuery(data::Engine engine, const ScratchSession &session, PlanPickField field,
                                        const QString &text, const QString &categoryPath);
// Takes one row off the session's plan page.
bool dropPlanRemainder(ScratchSession &session, qint64 rowId);
QString pickCountText(int n);

inline const QString kLaunchGone = QStringLiteral("当前投产记录已被其他用户删除，请重新查询！");
inline const QString kLaunchChanged = QStringLiteral("当前投产记录的状态已被其他用户改变，请重新查询！");
inline const QString kLaunchAgain = QStringLiteral("当前计划单，已经投产，是否再次投产？");
inline const QString kLaunchNothingToEdit = QStringLiteral("此表为空，没有记录需要修改！");

} // namespace velmora::production
