// The settlement documents: the purchase payment (采购付款单) and the sales receipt (销售收款单).
// One implementation, configured twice by SettlementKind. A payment's lines are never typed: they
// are the party's open credit receipts (or deliveries), one line each, and the automatic payments
// spread the available money over them. SettlementBill is the document's behaviour without
// widgets: the engine's hooks, reloading the lines, the balance, available and remaining amounts
// and the automatic payments. The server keeps the receipts' settled amounts (server/documents
// Settlement).
#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "client/business/documents/DocumentConfig.h"
#include "client/business/documents/DocumentHooks.h"

namespace qz::client {

class ClientDataSet;
class DocumentModel;

// What tells the payment and the receipt apart: tables, field names and texts.
struct SettlementKind {
    DocumentConfig config;
    QString headerDataSet, lineDataSet;  // "Cgfkzb", "Cgfk"
    QString headerSelect;  // one header with its joined names: "%1" stands for the ID
    QString targetTable;                 // "CGSHZB": the documents the lines settle
    QString targetTypeName;              // "采购收货": how the document helpers open one of them
    QString settledField;                // "YFJE": the target's settled amount
    QString creditField;                 // "CGLX": 2 marks a credit target
    QString partyField, partyTable;      // "GYSID", "GYS"
    QString partyCodeField, partyNameField;  // "aGYSBH", "aGYSMC"
    QString partyPickerKey, partyPickerKind;
    QString lineDateField;     // "aDDRQ" (receipt date) or "aSKQX" (due date: date + SKQX days)
    bool dueDateByTerm = false;
    QString lineOtherField;    // "aYFJE": settled on the target by other payments
    QString lineOpenField;     // "aMFJE": open before this payment
    QString lineRestField;     // "aWFJE": open after this payment (calculated)
    QString returnsTable;      // "CGTHZB": returns refunded into a prepayment (THLX 2)
    QStringList typeItems;     // "应付款", "预付款"
    // Texts of the window.
    QString partyLabel, partyPickerHint, typeLabel, methodLabel, accountLabel, amountLabel;
    QString balanceCaption, afterCaption, explainAvailable, explainAfter;
    QString payAllCaption, payAllButton, payCurrentCaption, payCurrentButton, viewTargetCaption;
    QStringList lineTitles;    // titles of the six grid columns
};

const SettlementKind& PurchasePaymentKind();
const SettlementKind& SalesReceiptKind();
DocumentTraits SettlementTraits();

// One target line as the payment shows it.
struct SettlementItem {
    std::int64_t id = 0;  // the target's ID (line DDID)
    QString number;       // DJBH
    QDate date;           // the receipt date, or the due date
    double total = 0;     // the target's JE
    double settled = 0;   // its settled amount, this payment's stored amount included
    double applied = 0;   // this payment's stored amount on it (BDJE)
};

// What the payment reads from the server.
class SettlementSource {
public:
    virtual ~SettlementSource() = default;
    // The payment's stored lines when it is stored for this party and has lines; otherwise the
    // party's credit targets not fully settled, oldest first.
    virtual std::vector<SettlementItem> Items(const SettlementKind& kind, std::int64_t paymentId, std::int64_t partyId) = 0;
    virtual std::optional<SettlementItem> Item(const SettlementKind& kind, std::int64_t targetId) = 0;
    // The party's balance without this payment (server/documents Settlement: partyBalance).
    virtual double Balance(const SettlementKind& kind, std::int64_t partyId, std::int64_t paymentId) = 0;
    struct Party {
        std::int64_t id = 0;
        QString code, name;
    };
    virtual std::optional<Party> PartyByCode(const SettlementKind& kind, const QString& code) = 0;
    virtual std::optional<Party> PartyById(const SettlementKind& kind, std::int64_t id) = 0;
};

// The source over the data module's scratch datasets; codes reach SQL quoted.
std::unique_ptr<SettlementSource> MakeDataSettlementSource();
// Its statements, for the tests.
QString SettlementStoredSql(const SettlementKind& kind, std::int64_t paymentId);
QString SettlementOpenSql(const SettlementKind& kind, std::int64_t partyId);

class SettlementBill : public QObject, public DocumentHooks {
    Q_OBJECT
public:
    SettlementBill(const SettlementKind& kind, SettlementSource& source);

    const SettlementKind& kind() const { return kind_; }
    void attach(DocumentModel* model) { model_ = model; }
    // The payment method a new payment starts with (the current row of Sfkfs).
    std::function<std::int64_t()> defaultMethod;

    // The payment type chosen (0 settles receipts, 1 is a prepayment): FKLX, then the lines.
    void setPaymentType(int index);
    int paymentType() const;
    // 使用结余款 ticked or cleared.
    void setUseBalance(bool on);
    bool useBalance() const;
    // Rebuilds the lines from the party's open receipts (payment type 0 only).
    void reloadLines();
    // 自动付款(所有): the available money over the lines from the first, each up to its open amount.
    void payAll();
    // 自动付款(当前): the current line's amount cleared, or set to its open amount within what is left.
    void payCurrent();

    struct Amounts {
        double balance = 0;    // 结余款 shown: the party's balance while it is used, else 0
        double available = 0;  // 可用总金额: amount + balance used
        double applied = 0;    // the lines' sum
        double after = 0;      // 付款后余额: available - applied
    };
    Amounts amounts() const;
    bool loadingLines() const { return loading_; }

    // Engine hooks.
    void HeaderNewRecord(DocumentModel&, ClientDataSet& header) override;
    void HeaderFieldChanged(DocumentModel&, Field& field) override;
    void LineFieldChanged(DocumentModel&, Field& field) override;
    void AfterLinesLoaded(DocumentModel&) override;
    bool BeforeHeaderPost(DocumentModel&, ClientDataSet& header) override;

signals:
    void changed();           // amounts or the payment type changed
    void targetNotFound();    // a line names no receipt: the grid's edit button runs
    void partyNotFound(const QString& code);  // a typed code names no party: the picker opens

private:
    void installLineEvents();
    void appendItem(const SettlementItem& item);
    void fillLine(const SettlementItem& item, double applied);
    void refreshBalance();
    void partyChosen(std::int64_t id);
    std::int64_t partyId() const;
    ClientDataSet& header() const;
    ClientDataSet& lines() const;

    const SettlementKind& kind_;
    SettlementSource& source_;
    DocumentModel* model_ = nullptr;
    bool loading_ = false;   // FLoadingLines
    bool settingParty_ = false;
    double balance_ = 0;
};

}  // namespace qz::client
