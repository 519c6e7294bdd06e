#include "client/core/OpeningStockImport.h"

#include <QLoggingCategory>

#include <algorithm>
#include <exception>

#include "client/core/ComFun.h"
#include "client/core/SqlFloat.h"
#include "client/core/SqlQuote.h"
#include "client/dataset/ClientDataSet.h"
#include "common/RemoteConnection.h"

Q_LOGGING_CATEGORY(lcOpeningStock, "qz.client.openingstock")

namespace qz::client {

std::int64_t OpeningStockWarehouse(std::int64_t ckid) { return ckid > 0 ? ckid : 1; }

std::map<std::int64_t, std::vector<OpeningGoods>> GroupOpeningStock(const std::vector<OpeningGoods>& goods) {
    std::map<std::int64_t, std::vector<OpeningGoods>> out;
    for (const OpeningGoods& g : goods) out[OpeningStockWarehouse(g.ckid)].push_back(g);
    return out;
}

std::vector<std::string> OpeningStockStatements(const OpeningStockDocument& doc, const std::vector<OpeningGoods>& goods,
                                                int& lineNo) {
    double je = 0;
    for (const OpeningGoods& g : goods) je += g.insl * g.jj;
    const QString id = sqlNumber(doc.id);
    const QString djbh = sqlQuote(doc.djbh);
    const QString rq = sqlQuote(doc.rq);
    const QString ck = sqlNumber(doc.ckid);
    std::vector<std::string> out;
    out.push_back(("insert into KCPDZB(ID,DJBH,RQ,CKID,BillType,JE,uFlag,YGID,BZ) values (" + id + "," + djbh + "," + rq +
                   "," + ck + ",'KCPD'," + sqlFloat(je) + "," + sqlNumber(std::max(1, doc.auditLevel)) +
                   ",1,'期初导入')")
                      .toStdString());
    for (const OpeningGoods& g : goods) {
        const QString hh = sqlNumber(++lineNo);
        const QString attrs = sqlQuote(g.sx1) + "," + sqlQuote(g.sx2) + "," + sqlQuote(g.sx3) + "," + sqlFloat(g.sx4) +
                              "," + sqlFloat(g.sx5) + "," + sqlFloat(g.sx6);
        const QString hpid = sqlNumber(g.id), sl = sqlFloat(g.insl), dj = sqlFloat(g.jj);
        out.push_back(("insert into KCPD(RECID,ZBID,HH,RQ,CKID,HPID,SL,DJ,SX1,SX2,SX3,SX4,SX5,SX6) values (" +
                       sqlQuote(QString::number(doc.id) + "_" + hh) + "," + id + "," + hh + "," + rq + "," + ck + "," +
                       hpid + "," + sl + "," + dj + "," + attrs + ")")
                          .toStdString());
        out.push_back(("insert into inv_itemlist(RQ,BillType,Flag,DJBH,hpid,hh,sl,dj,cbdj,nzk,nsl,je,ckid,"
                       "SX1,SX2,SX3,SX4,SX5,SX6) values(" +
                       rq + ",'KCPD',1," + djbh + "," + hpid + "," + hh + "," + sl + "," + dj + "," + dj + ",1,0," +
                       sqlFloat(g.insl * g.jj) + "," + ck + "," + attrs + ")")
                          .toStdString());
    }
    return out;
}

bool OpeningStockResult::ok() const {
    if (!error.isEmpty()) return false;
    return std::all_of(warehouses.begin(), warehouses.end(), [](const auto& w) { return w.error.isEmpty(); });
}

OpeningStockResult ImportOpeningStock(ClientDataSet&, wire::RemoteConnection& connection, const QString& date) {
    OpeningStockResult result;
    try {
        result.documents = connection.call("ImportOpeningStock", {Value(date.toStdString())}).result.asInteger();
    } catch (const std::exception& e) {
        result.error = QString::fromUtf8(e.what());
        qCWarning(lcOpeningStock).noquote() << "the opening stock was not imported:" << result.error;
    }
    return result;
}

QString OpeningStockMessage(const OpeningStockResult& result) {
    if (result.ok()) return {};
    if (!result.error.isEmpty()) return QStringLiteral("期初库存导入失败：") + result.error;
    QString text = QStringLiteral("期初库存导入失败，以下仓库的期初单没有写入：");
    for (const auto& w : result.warehouses)
        if (!w.error.isEmpty()) text += QStringLiteral("\n仓库 %1：").arg(w.ckid) + w.error;
    return text;
}

}  // namespace qz::client
