// TFrmpd: the stock count and adjustment (盘盈盘亏调整单) of one warehouse, one document for three
// kinds (BillType "KCPD" count, "KCTZ" adjustment, "KCCS" opening stock) that its list passes in.
// A count reads the book quantity KCSL of each line and posts the counted quantity's difference;
// the other kinds post the quantity as entered.
#pragma once

#include <memory>

#include "client/business/documents/ComDj.h"
#include "client/business/documents/DocumentHooks.h"
#include "client/business/documents/StockDocumentParts.h"

class QLineEdit;
class QToolButton;

namespace qz::client {

class DBGridColumn;
class DBLookupComboBox;

struct StockCountKind {
    const char* code;            // stored in BillType
    const char* caption;         // the document's caption
    const char* listCaption;     // its list's caption
    const char* warehouseLabel;  // Label6
    bool countsBook;             // a count: the book quantity shown and its difference posted
};
// The kind of a code (ignoring case); null for another code.
const StockCountKind* FindStockCountKind(const QString& code);

DocumentConfig StockCountConfig(const QString& caption = QStringLiteral("盘盈盘亏调整单"));
DocumentTraits StockCountTraits(bool countsBook);

// What the count adds to the engine; without widgets, so tests drive it.
class StockCountHooks : public DocumentHooks {
public:
    explicit StockCountHooks(WarehouseNames names = DataModuleWarehouseNames()) : names_(std::move(names)) {}

    QString kind = QStringLiteral("KCPD");  // FBillKind

    // BillType := the kind's code; the default warehouse's name.
    void HeaderNewRecord(DocumentModel&, ClientDataSet& header) override;
    // CKID shows its name in aCKMC. For a count, another warehouse or date reads the book
    // quantity of every line again, so that the difference posted is the one of the warehouse and
    // day counted.
    void HeaderFieldChanged(DocumentModel&, Field& field) override;

private:
    bool countsBook() const;
    WarehouseNames names_;
};

class TFrmpd : public TfrmComDj {
    Q_OBJECT
public:
    explicit TFrmpd(QWidget* parent = nullptr);
    ~TFrmpd() override;

    QLabel* Label6;
    DBLookupComboBox* wwDBLookupCombo1;
    QLineEdit *CombEmp, *DBEdit2;
    QToolButton* btnEmp;
    QString FBillKind = QStringLiteral("KCPD");

    // The kind the list or a report's drill-down passes (before the window shows): caption,
    // warehouse label, and the book quantity column of a count.
    Q_INVOKABLE void SetPdKind(const QString& kind);
    StockCountHooks& hooks() const { return *hooks_; }

protected:
    DocumentSetup Setup() override;
    void BindHeaderControls(ClientDataSet& header) override;

private:
    DBGridColumn* columnOf(const char* field) const;
    std::unique_ptr<StockCountHooks> hooks_;
};

}  // namespace qz::client
