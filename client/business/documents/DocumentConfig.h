// What a concrete document supplies to the engine as data: its tables, names and fields
// (DocumentConfig, checked when the document is made), the switches that tell documents apart
// (DocumentTraits), and the bill-number prefix of each header table.
#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <utility>
#include <vector>

namespace qz::client {

// A document configured wrongly: a programming error, raised when the document is made.
class DocumentConfigError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// How a goods lookup prices a line.
enum class PricingRule {
    Purchase,            // DJ := purchase price JJ
    Sales,               // DJ by the header's PriceLevel, CBDJ := JJ or the moving average
    Retail,              // DJ := retail price JQJ, CBDJ as for sales
    RequisitionAverage,  // DJ := JJ, or the moving average for goods costed by it
    None,                // money documents: no goods price
};

// Which goods the goods picker offers.
enum class GoodsPickerFilter { Material, Product, Any };

struct DocumentTraits {
    bool attributeColumns = true;     // the goods attribute columns in the grid
    bool goodsDropDown = true;        // the drop-down button on the goods code column
    bool barcodePanel = true;         // the barcode entry under the grid
    bool blankLines = true;           // a new document starts with blank lines; blank lines go at save
    bool mayHaveNoLines = false;      // a document without lines may be saved
    bool referMenu = false;           // "选择单据" in the "其他" menu
    bool negativeStockCheck = false;  // warns before stock would go negative (company setting IsFSCK)
    QString stockCheckWarehouseField = QStringLiteral("CKID");  // DCCID for transfers
    bool fifoCostsAtSave = false;
    bool renumberAndTotal = true;  // renumber lines and write the total into the header at save
    PricingRule pricing = PricingRule::Purchase;
    bool salesProfitFields = false;  // cCBJE and cLRJE
    GoodsPickerFilter pickerFilter = GoodsPickerFilter::Material;
    bool stockCount = false;  // a new line reads the book quantity KCSL
    bool goodsLookup = true;  // a code typed into the item column looks up goods (money lines do not)
};

struct DocumentConfig {
    QString headerTable;  // "CGSHZB"
    QString lineTable;    // "CGSH"
    QString objectName;   // "mnuCgsh": rights and the column layout
    QString rightsObjectName;  // when set, the rights are this function's instead of objectName's
    QString formName;     // "frmPurIn": the local line file and the window's object name
    QString caption;      // "采购入库单": the print layout and the Excel template
    // Header field -> line field, copied into every line before a save.
    std::vector<std::pair<QString, QString>> copyPairs;
    QStringList requiredFields;     // header fields that must be filled
    QStringList keyFields;          // line fields a new line needs to stay
    QString itemCodeField = QStringLiteral("aBH");
    QString lineNoField = QStringLiteral("HH");
    QString numberPrefix;  // from headerTable when empty
    bool posted = false;   // audit posts stock-ledger rows (the server's rule for the header table)
    // The SELECT of the lines of one header: "%1" stands for the header ID.
    QString lineSelect;
    // What a copy leaves out: keys, numbers, audit and operator, settled amounts, sources.
    QStringList copySkipHeader{QStringLiteral("ID"),   QStringLiteral("DJBH"),      QStringLiteral("RQ"),
                               QStringLiteral("uFlag"), QStringLiteral("AuditName"), QStringLiteral("CZY"),
                               QStringLiteral("YFJE"),  QStringLiteral("YSJE")};
    QStringList copySkipLine{QStringLiteral("RECID"), QStringLiteral("ZBID"),   QStringLiteral("DJBH"),
                             QStringLiteral("HH"),    QStringLiteral("SRCNO"),  QStringLiteral("SRCSEQ"),
                             QStringLiteral("refSL")};

    // Parses "ID,ZBID; RQ,RQ" into pairs.
    static std::vector<std::pair<QString, QString>> ParseCopyPairs(const QString& text);
    // Parses "DJBH;RQ;AGYSMC" into names.
    static QStringList ParseFieldList(const QString& text);

    // Raises DocumentConfigError naming what is missing: the tables, the object and form names,
    // the line select, and for a posted document the copy pairs ID -> ZBID and RQ -> RQ.
    void Check() const;
    // The prefix in force: numberPrefix, else the one of the header table.
    QString Prefix() const;
    // The function whose rights the document takes: rightsObjectName, else objectName.
    QString RightsKey() const { return rightsObjectName.isEmpty() ? objectName : rightsObjectName; }
    bool Requires(const QString& field) const;  // ignoring case
    bool IsKeyField(const QString& field) const;
};

// The two-letter bill-number prefix of a header table ("CGSHZB" gives "CS"); empty for a table
// that is not a document header.
QString GetBillPrefix(const QString& headerTable);

}  // namespace qz::client
