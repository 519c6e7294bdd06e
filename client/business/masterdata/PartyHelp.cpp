#include "client/business/masterdata/PartyHelp.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/core/DeleteCheck.h"
#include "client/core/Dm.h"
#include "client/core/MessageSink.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/ConfirmDelete.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WaitCursor.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/WindowGuard.h"

namespace qz::client {

namespace {

// The filter grid is taken to be the first item of the form's top vertical layout. Any other shape
// returns null, and the extra filters are then left out of every layout.
QGridLayout* filterGrid(QWidget* form) {
    auto* v = qobject_cast<QVBoxLayout*>(form->layout());
    return v ? qobject_cast<QGridLayout*>(v->itemAt(0)->layout()) : nullptr;
}

}  // namespace

TfrmPartyHelp::TfrmPartyHelp(const PartyKind& kind, QWidget* parent) : TfrmComHelp(parent), kind_(kind) {
    Label2->setText(QStringLiteral("简称"));
    LabelHelpCode = new QLabel(QStringLiteral("助记码"), this);
    LabelHelpCode->setObjectName(QStringLiteral("LabelHelpCode"));
    EditHelpCode = new QLineEdit(this);
    EditHelpCode->setObjectName(QStringLiteral("EditHelpCode"));
    Label3 = new QLabel(QStringLiteral("联系人"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    if (QGridLayout* g = filterGrid(this)) {
        // btnFind is taken out and put back in column 4, spanning both rows, to the right of the
        // new mnemonic and contact columns 2–3.
        g->removeWidget(btnFind);
        g->addWidget(LabelHelpCode, 0, 2);
        g->addWidget(EditHelpCode, 0, 3);
        g->addWidget(Label3, 1, 2);
        g->addWidget(Edit3, 1, 3);
        g->addWidget(btnFind, 0, 4, 2, 1);
    }
}

void TfrmPartyHelp::FormShow() {
    // The kind's shared dataset is bound only when the grid has none yet; FDataSet then follows
    // the grid's dataset unless it was already set.
    if (Data && !DBGrid1->dataSet()) DBGrid1->setDataSet(&Data->dataSet(QLatin1String(kind_.dataSet)));
    if (!FDataSet) FDataSet = DBGrid1->dataSet();
    RunGuarded([this] { OpenDataSet(); });
    TfrmComHelp::FormShow();
    // FSelected is cleared each time the form shows, so pick does not return a choice from an
    // earlier showing.
    FSelected = false;
}

void TfrmPartyHelp::OpenData() {
    if (!FDataSet) return;
    WaitCursor wait;
    FDataSet->close();
    // The old result is closed, then the query is rebuilt from kind_ and FFilter on every open.
    FDataSet->commandText = PartyPickerSql(kind_, FFilter);
    FDataSet->open();
}

void TfrmPartyHelp::btnDelClick() {
    if (!FDataSet || !FDataSet->active() || FDataSet->isEmpty()) return;
    const Field& id = FDataSet->fieldByName(QStringLiteral("ID"));
    // Party ID 1 of table KH is refused before any other check.
    if (qstrcmp(kind_.table, "KH") == 0 && id.asInteger() == 1) {
        ShowMessageBox({QStringLiteral("散客不能删除！"), QStringLiteral("资料删除"), MsgButtons::Ok, MsgIcon::Warning, this});
        return;
    }
    // A true answer from CheckDeleteAllowed ends the delete; only false goes on to the base
    // delete.
    if (qz::client::CheckDeleteAllowed(QLatin1String(kind_.deleteKind), id.asString())) return;
    TfrmComHelp::btnDelClick();
}

void TfrmPartyHelp::btnOkClick() {
    // With a target dataset, the base OK copies the row. The capture below is only for callers
    // without one.
    if (FTargetDataSet) {
        TfrmComHelp::btnOkClick();
        return;
    }
    if (!btnOk->isEnabled() || !FDataSet || !FDataSet->active() || FDataSet->isEmpty()) return;
    FSelID = FDataSet->fieldByName(QStringLiteral("ID")).asString();
    FSelBH = FDataSet->fieldByName(QStringLiteral("BH")).asString();
    FSelMC = FDataSet->fieldByName(QStringLiteral("MC")).asString();
    FSelected = true;
    // Accepted ends the modal run inside pick, which then reads FSelID and FSelMC.
    done(QDialog::Accepted);
}

std::optional<PickResult> TfrmPartyHelp::pick(const PickRequest& request) {
    if (!Created()) RunCreate();
    // The caller's current text goes into Edit2, so the list opens filtered by it; empty text
    // leaves the filter as it was.
    if (!request.currentText.isEmpty()) Edit2->setText(request.currentText);
    SetFilter();
    ExecModal(*this);
    // Cancel, or OK with an empty ID, gives no result.
    if (!FSelected || FSelID.isEmpty()) return std::nullopt;
    return PickResult{FSelID, FSelMC};
}

}  // namespace qz::client
