/*
 * Builds the window shared by the goods requisition and the goods return: the employee edit with
 * its picker button, the warehouse combo and the remark in the header's first row, and a second
 * take-over item beside Menu_Ref. Both take-over items run through openRefer with the ReferSource
 * the subclass passes in; they differ only in the picker form key. BaseHooks keeps the header's
 * aCKMC warehouse name in step with CKID. It reads the name from Ck when Ck is open and otherwise
 * takes the combo's text.
 */
#include "client/business/documents/StockIssueBill.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentRefer.h"
#include "client/business/documents/DocumentWidgets.h"
#include "client/business/masterdata/ReferPicker.h"
#include "client/core/ComFun.h"
#include "client/core/MessageSink.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBLookupComboBox.h"

namespace qz::client {

TfrmStockIssueBill::TfrmStockIssueBill(const Names& names, QWidget* parent) : TfrmComDj(parent), source_(names.source) {
    CombEmp = AddHeaderEdit("CombEmp", names.employeeLabel, QStringLiteral("JSR"), 0, 0);
    btnEmp = AddEllipsisButton(CombEmp, "btnEmp");
    auto* ckLabel = new QLabel(names.warehouseLabel, Panel3);
    WarehouseCombo = new DBLookupComboBox(Panel3);
    WarehouseCombo->setObjectName(QLatin1String(names.warehouseCombo));
    HeaderLayout->addWidget(ckLabel, 0, 2);
    HeaderLayout->addWidget(WarehouseCombo, 0, 3);
    // Registered for CKID. Only the full-width colon is removed from the caption here, unlike the
    // shared helpers.
    RegisterHeaderControl(WarehouseCombo, QStringLiteral("CKID"), QString(names.warehouseLabel).remove(u'：'));
    // Column pair 2 maps to grid columns 4 and 5. The stretch on column 5 gives the remark the
    // spare width.
    DBEdit2 = AddHeaderEdit("DBEdit2", QStringLiteral("备注："), QStringLiteral("BZ"), 0, 2);
    HeaderLayout->setColumnStretch(5, 1);

    Menu_Ref->setText(names.referByBill);
    Menu_Ref1 = new QAction(names.referByGoods, this);
    Menu_Ref1->setObjectName(QStringLiteral("Menu_Ref1"));
    PopupOpt->addAction(Menu_Ref1);

    connect(btnEmp, &QToolButton::clicked, this, [this] { btnEmpClick(); });
    connect(Menu_Ref1, &QAction::triggered, this, [this] { Menu_Ref1Click(); });
    // The second take-over item follows the first.
    connect(Menu_Ref, &QAction::changed, this, [this] {
        Menu_Ref1->setVisible(Menu_Ref->isVisible());
        Menu_Ref1->setEnabled(Menu_Ref->isEnabled());
    });
}

TfrmStockIssueBill::~TfrmStockIssueBill() {
    if (model()) model()->close();
}

void TfrmStockIssueBill::BindHeaderControls(ClientDataSet& header) {
    BindHeaderLookup(*WarehouseCombo, "Ck", header, QStringLiteral("CKID"));
}

void TfrmStockIssueBill::btnEmpClick() {
    // Focus moves on only when the picker actually writes YGID and JSR.
    if (PickHeader(QLatin1String(kEmployeePickerKey), QString(), QStringLiteral("YGID"), QStringLiteral("JSR"))) focusNextChild();
}

void TfrmStockIssueBill::aReferExecute() { openRefer("TReferBaseFrm"); }

void TfrmStockIssueBill::Menu_Ref1Click() {
    openRefer("TReferItemFrm");
    // After a take-over by goods, focus goes to the quantity column SL of the lines.
    focusLine(QStringLiteral("SL"));
}

void TfrmStockIssueBill::openRefer(const char* formKey) {
    // Does nothing without a model or while the model's aRefer state is off.
    if (!model() || !model()->actionState().aRefer) return;
    ReferSetup setup{{}, {source_.masterTable, source_.detailTable, source_.targetType}, &model()->header(), &model()->lines(), {}};
    // A false result from TakeOverLines is reported as no picker window being installed.
    // RefreshActions runs in both cases.
    if (!TakeOverLines(*model(), QLatin1String(formKey), setup)) showMessage(QStringLiteral("没有安装选择单据窗口！"));
    RefreshActions();
}

void TfrmStockIssueBill::BaseHooks::HeaderFieldChanged(DocumentModel& m, Field& f) {
    // Only a CKID change matters; the name is compared case-blind.
    if (f.fieldName().compare(QStringLiteral("CKID"), Qt::CaseInsensitive) != 0) return;
    Field* name = m.header().findField(QStringLiteral("aCKMC"));
    ClientDataSet* ck = documentEnvironment().dataSet ? documentEnvironment().dataSet(QStringLiteral("Ck")) : nullptr;
    if (!name) return;
    // With Ck open, the name is Ck's MC for the new ID. Otherwise it is the combo's current text.
    if (ck && ck->active()) name->setValue(ck->lookup(QStringLiteral("ID"), {f.value()}, QStringLiteral("MC")));
    else name->setAsString(w_.WarehouseCombo->currentText());
}

}  // namespace qz::client
