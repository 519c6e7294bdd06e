/*
 * Runs the cost recompute on the "Tmp" dataset and connection of data under a wait message, then
 * tells the user the result's message as information or error and returns whether it succeeded.
 */
#include "client/ui/CostRecomputeRun.h"

#include "client/core/CostRecompute.h"
#include "client/core/Dm.h"
#include "client/core/MessageSink.h"
#include "client/ui/WaitMsg.h"

namespace qz::client {

bool RunCostRecompute(TData& data, QWidget* owner) {
    ShowWaitMsg(QStringLiteral("正在重新计算成本，请稍候..."));
    const RecomputeResult result = RecomputeCosts(data.dataSet(QStringLiteral("Tmp")), data.cn);
    // The wait message is hidden before the message box, so it doesn't cover the result.
    HideWaitMsg();
    ShowMessageBox({RecomputeMessage(result), QStringLiteral("信息"), MsgButtons::Ok,
                    result.ok ? MsgIcon::Information : MsgIcon::Error, owner});
    return result.ok;
}

}  // namespace qz::client
