/*
 * Sets up the region list as a code tree window: regionTexts supplies the captions, provider,
 * table, name length and kinds that TCodeTreeFrm works with. The class registers under the key
 * TfrmDq. Before the base FormShow runs, the tree takes its query from Data's Dq dataset when that
 * dataset exists.
 */
#include "client/business/masterdata/FrmDq.h"

#include "client/core/Dm.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

const bool registered = WindowRegistry::add<TfrmDq>(QStringLiteral("TfrmDq"));

CodeTreeTexts regionTexts() {
    CodeTreeTexts t;
    t.objectName = QStringLiteral("frmDq");
    t.caption = QStringLiteral("地区资料");
    t.provider = QStringLiteral("pDq");
    t.tableName = QStringLiteral("dq");
    t.codeCaption = QStringLiteral("地区代码");
    t.nameCaption = QStringLiteral("地区名称");
    t.parentCaption = QStringLiteral("上级地区");
    t.nameMaxLength = 12;
    t.keyTestMessage = QStringLiteral("已有同名类型代码，请重新设置代码");
    t.pickerKind = QStringLiteral("Dq");
    t.deleteKind = QStringLiteral("DQ");
    return t;
}

}  // namespace

TfrmDq::TfrmDq(QWidget* parent) : TCodeTreeFrm(regionTexts(), parent) {}

void TfrmDq::FormShow() {
    if (Data)
        if (ClientDataSet* dq = Data->findDataSet(QStringLiteral("Dq"))) Depart->commandText = dq->commandText;
    TCodeTreeFrm::FormShow();
}

// A pick hands back the MC of the current Depart row in FSelName; without an MC field, FSelName is
// left unchanged.
void TfrmDq::GetSearchModalValue() {
    if (Field* mc = Depart->findField(QStringLiteral("MC"))) FSelName = mc->asString();
}

}  // namespace qz::client
