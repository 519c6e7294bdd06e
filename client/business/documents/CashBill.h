// The cash documents: the expense (费用开支) and the other income (其它收入), twins configured by
// CashKind. Each line books an amount against an income or expense class, typed by its code or
// picked. CashBill is the documents' behaviour without widgets: the class and employee lookups,
// the payment method's default account and the check that no amount is left without a class.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "client/business/documents/DocumentConfig.h"
#include "client/business/documents/DocumentHooks.h"

namespace qz::client {

struct CashKind {
    DocumentConfig config;
    QString headerDataSet, lineDataSet;      // "Fykzzb", "Fykz"
    QString partyField, partyNameField;      // "GYSID", "aGYSMC"
    QString partyControl, partyLabel;        // "CombVendor", "供 应 商"
    QString partyPickerKey, partyPickerKind;
    QString methodLabel, accountLabel;       // "付款方式", "付款账户"
    QString classTitle;                      // "费用类别"
    QString classPickerCaption;              // "选择收支类别 - 支出类"
    QString typeName;                        // "费用开支": how the document helpers name it
    // The list.
    QString listKey, listObjectName, listCaption;  // "TfrmArapFykzWork", "frmArapFykzWork", "费用开支单总表"
    QString listSelect;                      // up to "where 1=1 "; the date condition and order follow
    struct Column {
        const char* field;
        const char* title;  // UTF-8
        int width = 80;
        bool visible = true;
    };
    std::vector<Column> listColumns;
};

const CashKind& ExpenseKind();
const CashKind& OtherIncomeKind();
DocumentTraits CashTraits();
// The list's SELECT for the condition after "where 1=1 ".
QString CashListSql(const CashKind& kind, const QString& where);

// What the cash documents read from the server.
class CashSource {
public:
    virtual ~CashSource() = default;
    struct Class {
        std::int64_t id = 0;
        QString code, name;
    };
    virtual std::optional<Class> ClassByCode(const QString& code) = 0;
    // The name of the employee with the code.
    virtual std::optional<QString> EmployeeName(const QString& code) = 0;
    // A payment method's name and default account; an account's name (the shared lists).
    struct Method {
        QString name;
        std::int64_t account = 0;
    };
    virtual std::optional<Method> MethodById(std::int64_t id) = 0;
    virtual QString AccountName(std::int64_t id) = 0;
};

// The source over the data module: its lists Sfkfs and Zh and scratch datasets; codes quoted.
std::unique_ptr<CashSource> MakeDataCashSource();
QString CashClassSql(const QString& code);
QString CashEmployeeSql(const QString& code);

class CashBill : public QObject, public DocumentHooks {
    Q_OBJECT
public:
    CashBill(const CashKind& kind, CashSource& source) : kind_(kind), source_(source) {}
    const CashKind& kind() const { return kind_; }

    void HeaderFieldChanged(DocumentModel&, Field& field) override;
    void LineFieldChanged(DocumentModel&, Field& field) override;
    bool BeforeSave(DocumentModel&) override;

signals:
    void classNotFound(const QString& code);  // the class picker opens

private:
    const CashKind& kind_;
    CashSource& source_;
    bool busy_ = false;  // the hook itself writes a field
};

}  // namespace qz::client
