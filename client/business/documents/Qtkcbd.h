// TfrmQtkcbd: the other stock change (其它库存变动单): goods into or out of one warehouse for a
// user-defined change type (QTKCBDLX), inbound or outbound as the type's RKL says.
#pragma once

#include <memory>
#include <optional>

#include "client/business/documents/ComDj.h"
#include "client/business/documents/DocumentHooks.h"
#include "client/business/documents/StockDocumentParts.h"

class QLineEdit;

namespace qz::client {

class DBLookupComboBox;

DocumentConfig OtherStockChangeConfig();
DocumentTraits OtherStockChangeTraits();

struct StockChangeType {
    QString name;
    bool inbound = false;  // RKL
};
// A change type by its ID; none when there is no such type.
using StockChangeTypes = std::function<std::optional<StockChangeType>(std::int64_t id)>;
// The data module's dataset Qtkcbdlx.
StockChangeTypes DataModuleStockChangeTypes();

// What the other stock change adds to the engine; without widgets, so tests drive it.
class OtherStockChangeHooks : public DocumentHooks {
public:
    explicit OtherStockChangeHooks(WarehouseNames names = DataModuleWarehouseNames(),
                                   StockChangeTypes types = DataModuleStockChangeTypes())
        : names_(std::move(names)), types_(std::move(types)) {}

    // CKID shows its name; QTKCBDLXID its type's name and direction: CRLX 2 "入库类" for an
    // inbound type, 1 "出库类" for an outbound one (the lines take CRLX from the header).
    void HeaderFieldChanged(DocumentModel&, Field& field) override;
    // Without a change type nothing is saved: "库存变动类型不能为空！", the focus on the type.
    bool BeforeSave(DocumentModel&) override;

private:
    WarehouseNames names_;
    StockChangeTypes types_;
};

class TfrmQtkcbd : public TfrmComDj {
    Q_OBJECT
public:
    explicit TfrmQtkcbd(QWidget* parent = nullptr);
    ~TfrmQtkcbd() override;

    DBLookupComboBox *RzDBLookupComboBox1, *RzDBLookupComboBox2;
    QLineEdit *DBEdit5, *DBEdit2;

protected:
    DocumentSetup Setup() override;
    void BindHeaderControls(ClientDataSet& header) override;

private:
    std::unique_ptr<OtherStockChangeHooks> hooks_;
};

}  // namespace qz::client
