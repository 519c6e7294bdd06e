/*
 * Opens the document-selection picker over the model's header and lines. When the picker added
 * lines, the blank lines ahead of them are removed. OpenDocumentRefer turns the
 * "header;lines;target" text into a ReferSetup and reports a wrong count of names or a missing
 * picker.
 */
#include "client/business/documents/DocumentRefer.h"

#include <QStringList>

#include "client/business/documents/DocumentModel.h"
#include "client/business/masterdata/ReferPicker.h"
#include "client/dataset/ClientDataSet.h"

namespace qz::client {

void OpenDocumentRefer(DocumentModel& model, const QString& tables, const QString& formKey) {
    const QStringList names = tables.split(u';');
    if (names.size() != 3) {
        model.prompts().Tell(QStringLiteral("没有设置！"));
        return;
    }
    const ReferSetup setup{{}, {names[0], names[1], names[2]}, &model.header(), &model.lines(), {}};
    if (!TakeOverLines(model, formKey, setup)) model.prompts().Tell(QStringLiteral("没有安装选择单据窗口！"));
}

bool TakeOverLines(DocumentModel& model, const QString& formKey, const ReferSetup& setup) {
    // Counts before the picker runs; an inactive lines dataset counts as zero, so any lines
    // present afterwards count as taken over.
    const int before = model.lines().active() ? model.lines().recordCount() : 0;
    if (!OpenReferPicker(formKey, setup)) return false;
    if (model.lines().active() && model.lines().recordCount() > before) model.dropBlankLinesBeforeTakenOnes();
    return true;
}

}  // namespace qz::client
