/*
 * Holds the shared machinery of the pickers: building the detail dataset and its grid, storing the
 * setup, checking takes, and delivering the chosen lines. OpenReferPicker creates a registered
 * picker by key, calls Setup, shows it modally and frees it. Inside, a subclass opens cdsDetail
 * through openDetail, checks each take with takeAllowed, builds ReferLine values with currentLine,
 * and ends with handOver. handOver sends the lines to the sink, or else appends them with
 * AppendReferLinesTo.
 */
#include "client/business/masterdata/ReferPicker.h"

#include <QPointer>

#include <exception>

#include "client/core/ComFun.h"
#include "client/core/Dm.h"
#include "client/core/Global.h"
#include "client/core/MessageSink.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/Field.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WindowBaseHooks.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

void AppendReferLinesTo(ClientDataSet& lines, const std::vector<ReferLine>& referLines) {
    for (const ReferLine& l : referLines) {
        lines.append();
        lines.fieldByName(QStringLiteral("aBH")).setAsString(l.goodsCode);
        lines.fieldByName(QStringLiteral("SL")).setAsFloat(l.quantity);
        lines.fieldByName(QStringLiteral("DJ")).setAsFloat(l.price);
        // If the earlier assignments left the new row posted, it is reopened for editing so that
        // SRCNO and SRCSEQ land on the same row before the final post.
        if (lines.state() == DataSetState::Browse) lines.edit();
        lines.fieldByName(QStringLiteral("SRCNO")).setAsString(l.srcNo);
        lines.fieldByName(QStringLiteral("SRCSEQ")).setAsInteger(l.srcSeq);
        lines.post();
    }
}

TReferPicker::TReferPicker(QWidget* parent) : TFrmRoot(parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    cdsDetail = new ClientDataSet(QStringLiteral("cdsDetail"), this);
    cdsDetail->providerName = QStringLiteral("pQryPub");
    // Without the global Data object, the dataset gets no connection.
    if (Data) cdsDetail->setConnection(&Data->cn);
    DBGridDetail = new DBGrid(this);
    DBGridDetail->setObjectName(QStringLiteral("DBGridDetail"));
    DBGridDetail->setDataSet(cdsDetail);
}

void TReferPicker::Setup(const ReferSetup& setup) {
    FMode = setup.mode;
    // SetMasterTable is virtual, so a subclass override runs here as well.
    SetMasterTable(setup.tables.masterTable);
    SetDetailTable(setup.tables.detailTable);
    SetTargetType(setup.tables.targetType);
    FMasterDataSet = setup.masterDataSet;
    FDetailDataSet = setup.detailDataSet;
    OnReferLines = setup.sink;
}

void TReferPicker::ShowAsTick(Field& flag) {
    flag.onGetText = [](Field& f, QString& text, bool) { text = f.asBoolean() ? QStringLiteral("√") : QString(); };
}

// With no Global the audit number counts as 0, and FullAuditLevel raises it to 1; a number of 3
// stays 3.
int TReferPicker::AuditLevel() { return refer::FullAuditLevel(Global ? Global->Right.AuditNum : 0); }

ReferLine TReferPicker::currentLine(double quantity) const {
    auto text = [this](const char* name) { return cdsDetail->fieldByName(QLatin1String(name)).asString(); };
    return {text("aBH"),
            cdsDetail->fieldByName(QStringLiteral("HPID")).asInteger(),
            quantity,
            cdsDetail->fieldByName(QStringLiteral("DJ")).asFloat(),
            text("DJBH"),
            int(cdsDetail->fieldByName(QStringLiteral("HH")).asInteger())};
}

bool TReferPicker::takeAllowed(double take) {
    const double remainder = cdsDetail->fieldByName(QStringLiteral("refSL")).asFloat();
    const refer::TakeCheck check = refer::CheckTake(take, remainder);
    if (check == refer::TakeCheck::Ok) return true;
    // The reason from TakeMessage is followed by the current row's document number and line
    // number, so a refused line can be found among many.
    ShowMessageBox({refer::TakeMessage(check, remainder) + QStringLiteral("（单号 %1，序号 %2）")
                        .arg(cdsDetail->fieldByName(QStringLiteral("DJBH")).asString(),
                             cdsDetail->fieldByName(QStringLiteral("HH")).asString()),
                    QStringLiteral("提示"), MsgButtons::Ok, MsgIcon::Warning, this});
    return false;
}

void TReferPicker::handOver(std::vector<ReferLine> lines) {
    FReferLines = std::move(lines);
    // cdsDetail is closed before delivery. When neither a sink nor a line dataset is set, the
    // lines are only kept in FReferLines.
    cdsDetail->close();
    if (OnReferLines) OnReferLines(FReferLines);
    else if (FDetailDataSet) AppendReferLinesTo(*FDetailDataSet, FReferLines);
}

bool TReferPicker::openDetail(const QString& sql) {
    FDetailSQL = sql;
    cdsDetail->close();
    cdsDetail->commandText = sql;
    try {
        cdsDetail->open();
    } catch (const std::exception& e) {
        // The dataset is closed again after a failed open, so it is never left half-open with the
        // failing SQL.
        cdsDetail->close();
        showMessage(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool OpenReferPicker(const QString& formKey, const ReferSetup& setup) {
    // QPointer becomes null if the window is destroyed while it is shown, so the deletes below
    // then do nothing.
    QPointer<QWidget> window = WindowRegistry::global().create(formKey);
    auto* picker = qobject_cast<TReferPicker*>(window.data());
    if (!picker) {
        // A registered widget that is not a picker is freed at once.
        delete window.data();
        return false;
    }
    picker->Setup(setup);
    picker->RunCreate();
    ExecModal(*picker);
    delete window.data();
    return true;
}

}  // namespace qz::client
