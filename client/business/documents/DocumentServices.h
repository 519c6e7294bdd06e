// What the document model asks of the world around it: the server's date, bill numbers, the lines
// of a header, goods by code or barcode, stock and average cost (DocumentServices); and the user,
// through message boxes and the focus of a header control (DocumentPrompts). The window gives the
// real ones; tests script them.
#pragma once

#include <QDate>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "client/business/documents/DocumentRules.h"
#include "common/Value.h"

namespace qz::client {

class ClientDataSet;

class DocumentServices {
public:
    virtual ~DocumentServices() = default;
    virtual QDate ServerDate() = 0;
    // The next number of the prefix for the month of the date (drawn on the server).
    virtual QString DrawBillNumber(const QString& prefix, const QDate& date) = 0;
    // Opens the lines with the SELECT; raises the server's error.
    virtual void LoadLines(ClientDataSet& lines, const QString& sql) = 0;
    // The header row of the table with the ID as stored, column by column (the values the server
    // filled in included); empty when there is none. Raises the server's error.
    virtual std::vector<std::pair<QString, Value>> StoredHeader(const QString& table, std::int64_t id) = 0;
    // attrFields: ",SX1,SX3" for the company's attributes.
    virtual std::optional<GoodsRow> GoodsByCode(const QString& code, const QString& attrFields) = 0;
    virtual std::optional<GoodsRow> GoodsByBarcode(const QString& barcode, const QString& attrFields) = 0;
    virtual std::optional<GoodsRow> GoodsById(std::int64_t id, const QString& attrFields) = 0;
    // Audited stock of the goods in the warehouse up to the date.
    virtual double StockQty(std::int64_t goodsId, const QDate& date, std::int64_t warehouseId) = 0;
    // The moving-average cost of the goods in the warehouse at the date.
    virtual double AveragePrice(std::int64_t goodsId, const QDate& date, std::int64_t warehouseId) = 0;
    // The payment method's own account (SFKFS.ZHID); 0 when it names none.
    virtual std::int64_t MethodAccount(std::int64_t methodId) {
        (void)methodId;
        return 0;
    }
};

// The services over the data module's connection (Data), for the running program.
std::unique_ptr<DocumentServices> MakeDataDocumentServices();
// Their goods queries: the code or barcode as typed, quoted; attrFields only as ",SX1,SX3".
QString GoodsByCodeSql(const QString& code, const QString& attrFields);
QString GoodsByBarcodeSql(const QString& barcode, const QString& attrFields);

enum class PromptButtons { Ok, YesNo, YesNoCancel };
enum class PromptIcon { None, Information, Warning, Question };
enum class PromptAnswer { Ok, Yes, No, Cancel };

struct Prompt {
    QString text;
    QString caption = QStringLiteral("提示");
    PromptButtons buttons = PromptButtons::Ok;
    PromptIcon icon = PromptIcon::None;
    bool defaultNo = false;
};

class DocumentPrompts {
public:
    virtual ~DocumentPrompts() = default;
    virtual PromptAnswer Ask(const Prompt& prompt) = 0;
    // Puts the focus on the header control registered for the field.
    virtual void FocusField(const QString& field) { (void)field; }
    void Tell(const QString& text) { Ask(Prompt{text}); }
};

}  // namespace qz::client
