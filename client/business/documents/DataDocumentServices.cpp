// The document services of the running program: the data module's connection, its scratch
// datasets and the SQL helpers of ComFun. Typed codes and barcodes reach SQL only quoted.
#include <QRegularExpression>

#include <stdexcept>

#include "client/business/documents/DocumentServices.h"
#include "client/core/ComFun.h"
#include "client/core/Common.h"
#include "client/core/Dm.h"
#include "client/core/ScratchDataSetPool.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"

namespace qz::client {

namespace {

// ISO text is the date form these ComFun helpers are given.
QString dateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// ",SX1,SX3" as the company defines it; anything else is left out.
QString attributeColumns(const QString& attrFields) {
    // Only an empty string or a run of ",SX1" to ",SX6" passes. ",SX1,SX3" comes back unchanged,
    // while ",SX7" or any other text comes back empty, so nothing else can reach the column list.
    static const QRegularExpression valid(QStringLiteral("^(,SX[1-6])*$"), QRegularExpression::CaseInsensitiveOption);
    return valid.match(attrFields).hasMatch() ? attrFields : QString();
}

// The left join keeps goods that have no type, with TypeName null; the condition follows "where"
// as given.
QString goodsSql(const QString& condition, const QString& attrFields) {
    return QStringLiteral(" select H.ID,BH,PM,GG,DW,JJ,JJJ,JHY,JVIP,JQJ,HPHSFSID,TypeName") + attributeColumns(attrFields) +
           QStringLiteral(" from HP H left join Pub_ItemType P on H.HPLBID=P.ItemType where ") + condition;
}

std::optional<GoodsRow> goodsWhere(const QString& sql, const QString& attrFields) {
    // The same filter as the SELECT, so only columns that were selected are read.
    const QString attrs = attributeColumns(attrFields);
    ScratchLease lease = LeaseFreeDataSet();
    ClientDataSet& ds = lease.dataSet();
    ds.close();
    ds.commandText = sql;
    ds.open();
    // No match gives nullopt; when several rows match, only the first is read.
    if (ds.isEmpty()) return std::nullopt;
    auto text = [&](const char* name) { return ds.fieldByName(QLatin1String(name)).asString(); };
    auto number = [&](const char* name) { return ds.fieldByName(QLatin1String(name)).asFloat(); };
    GoodsRow g;
    g.id = ds.fieldByName(QStringLiteral("ID")).asInteger();
    g.bh = text("BH");
    g.pm = text("PM");
    g.gg = text("GG");
    g.dw = text("DW");
    g.typeName = text("TypeName");
    g.jj = number("JJ");
    g.jjj = number("JJJ");
    g.jhy = number("JHY");
    g.jvip = number("JVIP");
    g.jqj = number("JQJ");
    g.hphsfsid = int(number("HPHSFSID"));
    // Attribute values are keyed in upper case, so ",sx1" is stored as "SX1".
    for (const QString& a : attrs.split(u',', Qt::SkipEmptyParts)) g.attributes[a.toUpper()] = ds.fieldByName(a).asString();
    return g;
}

class DataDocumentServices : public DocumentServices {
public:
    // A server date not in yyyy-MM-dd form gives an invalid QDate.
    QDate ServerDate() override { return QDate::fromString(Data->serverDate(), QStringLiteral("yyyy-MM-dd")); }

    QString DrawBillNumber(const QString& prefix, const QDate& date) override {
        ScratchLease lease = LeaseFreeDataSet();
        return GetMaxBillNo(prefix, dateText(date), prefix, lease.dataSet());
    }

    void LoadLines(ClientDataSet& lines, const QString& sql) override {
        lines.close();
        lines.commandText = sql;
        lines.open();
    }

    std::vector<std::pair<QString, Value>> StoredHeader(const QString& table, std::int64_t id) override {
        // The table name cannot be quoted, so it must be a plain identifier; anything else throws
        // before any SQL is built.
        static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!name.match(table).hasMatch()) throw std::invalid_argument("not a table name");
        ScratchLease lease = LeaseFreeDataSet();
        ClientDataSet& ds = lease.dataSet();
        ds.close();
        ds.commandText = QStringLiteral("select * from ") + table + QStringLiteral(" where ID = ") + sqlNumber(id);
        ds.open();
        std::vector<std::pair<QString, Value>> row;
        // A missing ID gives an empty vector; otherwise the pairs follow the dataset's field
        // order.
        if (ds.isEmpty()) return row;
        for (int i = 0; i < ds.fieldCount(); ++i) row.emplace_back(ds.field(i)->fieldName(), ds.field(i)->value());
        return row;
    }

    std::optional<GoodsRow> GoodsByCode(const QString& code, const QString& attrFields) override {
        return goodsWhere(GoodsByCodeSql(code, attrFields), attrFields);
    }

    std::optional<GoodsRow> GoodsByBarcode(const QString& barcode, const QString& attrFields) override {
        return goodsWhere(GoodsByBarcodeSql(barcode, attrFields), attrFields);
    }

    std::optional<GoodsRow> GoodsById(std::int64_t id, const QString& attrFields) override {
        return goodsWhere(goodsSql(QStringLiteral("H.ID = ") + sqlNumber(id), attrFields), attrFields);
    }

    double StockQty(std::int64_t goodsId, const QDate& date, std::int64_t warehouseId) override {
        ScratchLease lease = LeaseFreeDataSet();
        return GetStockQty(QString::number(goodsId), dateText(date), QString::number(warehouseId), lease.dataSet());
    }

    double AveragePrice(std::int64_t goodsId, const QDate& date, std::int64_t warehouseId) override {
        ScratchLease lease = LeaseFreeDataSet();
        return GetPriceByMode(QStringLiteral("YDJQPJ"), QString::number(goodsId), dateText(date),
                              QString::number(warehouseId), lease.dataSet());
    }

    std::int64_t MethodAccount(std::int64_t methodId) override {
        ScratchLease lease = LeaseFreeDataSet();
        ClientDataSet& ds = lease.dataSet();
        ds.close();
        ds.commandText = QStringLiteral("select ZHID from SFKFS where ID = ") + sqlNumber(methodId);
        ds.open();
        // An unknown method gives account 0.
        return ds.isEmpty() ? 0 : ds.fieldByName(QStringLiteral("ZHID")).asInteger();
    }
};

}  // namespace

QString GoodsByCodeSql(const QString& code, const QString& attrFields) {
    // The typed code reaches SQL only through sqlQuote.
    return goodsSql(QStringLiteral("BH = ") + sqlQuote(code), attrFields);
}

QString GoodsByBarcodeSql(const QString& barcode, const QString& attrFields) {
    return goodsSql(QStringLiteral("BarCode = ") + sqlQuote(barcode), attrFields);
}

// Each call gives a new services object that the caller owns.
std::unique_ptr<DocumentServices> MakeDataDocumentServices() { return std::make_unique<DataDocumentServices>(); }

}  // namespace qz::client
