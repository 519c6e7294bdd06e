/*
 * Asks the user, then deletes the current row and applies it at once. If the apply throws,
 * cancelUpdates drops the pending delete so the row returns, and the exception goes on to the
 * caller.
 */
#include "client/ui/ConfirmDelete.h"

#include "client/core/MessageSink.h"
#include "client/dataset/ClientDataSet.h"

namespace qz::client {

bool ConfirmAndDeleteRecord(ClientDataSet& dataSet, const QString& caption, QWidget* owner) {
    if (ShowMessageBox({QStringLiteral("确定要删除此项资料吗?"), caption, MsgButtons::YesNo, MsgIcon::Question, owner, true})
        != MsgAnswer::Yes)
        return false;
    dataSet.deleteRecord();
    try {
        dataSet.applyUpdates(0);
    } catch (...) {
        dataSet.cancelUpdates();
        throw;
    }
    return true;
}

}  // namespace qz::client
