// TfrmStockdb: the warehouse transfer (仓库调拨单) from an out-warehouse DCCID to an in-warehouse
// DRCID, one document for three kinds (DBTYPE "CKDB", "SCLL", "SCIN") that its list passes in.
#pragma once

#include <memory>

#include "client/business/documents/ComDj.h"
#include "client/business/documents/DocumentHooks.h"
#include "client/business/documents/StockDocumentParts.h"

class QLineEdit;
class QToolButton;

namespace qz::client {

class DBLookupComboBox;

struct TransferKind {
    const char* code;         // stored in DBTYPE
    const char* caption;      // the document's caption
    const char* listCaption;  // its list's caption
    const char* referTables;  // the source documents of "选择单据": header;lines;target; empty: none
};
// The kind of a code (ignoring case); null for another code.
const TransferKind* FindTransferKind(const QString& code);

DocumentConfig StockTransferConfig(const QString& caption = QStringLiteral("仓库调拨单"));
DocumentTraits StockTransferTraits();

// What the transfer adds to the engine; without widgets, so tests drive it.
class StockTransferHooks : public DocumentHooks {
public:
    explicit StockTransferHooks(WarehouseNames names = DataModuleWarehouseNames()) : names_(std::move(names)) {}

    QString kind = QStringLiteral("ckdb");  // FBillKind

    // DBTYPE := the kind's code.
    void HeaderNewRecord(DocumentModel&, ClientDataSet& header) override;
    // DCCID and DRCID show their warehouse names in aDCCMC and aDRCMC.
    void HeaderFieldChanged(DocumentModel&, Field& field) override;
    // A transfer into the warehouse it leaves is refused, the focus on the out-warehouse.
    bool BeforeHeaderPost(DocumentModel&, ClientDataSet& header) override;
    // "选择单据" of the production kinds: their source documents.
    void Refer(DocumentModel&) override;

private:
    WarehouseNames names_;
};

class TfrmStockdb : public TfrmComDj {
    Q_OBJECT
public:
    explicit TfrmStockdb(QWidget* parent = nullptr);
    ~TfrmStockdb() override;

    DBLookupComboBox *wwDBLookupCombo1, *wwDBLookupCombo2;
    QLineEdit *CombEmp, *DBEdit2;
    QToolButton* btnEmp;
    QString FBillKind = QStringLiteral("ckdb");

    // The kind the list passes: caption and title of a known kind.
    Q_INVOKABLE void SetDbKind(const QString& kind);
    void FormShow() override;
    StockTransferHooks& hooks() const { return *hooks_; }

protected:
    DocumentSetup Setup() override;
    void BindHeaderControls(ClientDataSet& header) override;

private:
    std::unique_ptr<StockTransferHooks> hooks_;
};

}  // namespace qz::client
