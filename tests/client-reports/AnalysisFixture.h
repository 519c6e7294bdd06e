// The analysis reports' ledger: purchase, sales and requisition documents of 2024 (with one of
// the year before, unaudited ones and one at the second audit level) and stock-ledger rows of
// purchase receipts (CS) and sales deliveries (XS) with their counterparties, in February 2024.
// The tests compute every expected figure from these tables.
#pragma once

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <map>
#include <vector>

#include "ReportFixture.h"

namespace qz::client::testing {

// One document as a header with a single line. kind selects the target tables. uflag is the audit
// level, where 0 means not audited. nzk and nsl are the discount factor and the tax percent.
struct AnalysisDoc {
    char kind;  // 'C' purchase receipt, 'S' sales delivery, 'L' requisition
    int id;
    const char* rq;
    int party;  // supplier or customer
    const char* person;  // YWY of purchases and sales, JSR of requisitions
    int ygid;
    int uflag;
    int hpid;
    double sl, dj, nzk, nsl;
    // Only the first ten characters are parsed, so "2024-12-31 16:00:00" gives the date 2024-12-31
    // and the time is dropped.
    QDate date() const { return QDate::fromString(QString::fromLatin1(rq).left(10), Qt::ISODate); }
    // Requisitions carry no discount or tax, so their amount is sl*dj. Other documents apply both.
    // Document C3, for example, gives 10*2*0.9*(1+17/100) = 21.06.
    double amount() const { return kind == 'L' ? sl * dj : sl * dj * nzk * (1 + nsl / 100); }
};

// The vector is built once on first call, and the same reference is returned each time. SetUp
// inserts the documents in this order, and the RECID counter follows that order.
inline const std::vector<AnalysisDoc>& AnalysisDocs() {
    static const std::vector<AnalysisDoc> docs = {
        {'C', 1, "2024-02-03", 1, "王五", 1, 1, 1, 5, 3, 1, 0},
        {'C', 2, "2024-02-04", 1, "王五", 1, 0, 2, 10, 10, 1, 0},  // not audited
        {'C', 3, "2024-02-20", 2, "赵六", 2, 1, 2, 10, 2, 0.9, 17},
        {'C', 4, "2024-05-07", 1, "王五", 1, 1, 1, 2, 4, 1, 0},
        {'C', 5, "2023-12-30", 1, "王五", 1, 1, 1, 1, 100, 1, 0},  // the year before
        {'C', 6, "2024-12-31 16:00:00", 2, "赵六", 1, 1, 3, 1, 7, 1, 0},
        {'C', 7, "2024-03-15", 2, "赵六", 2, 2, 1, 3, 3, 1, 0},  // second audit level
        {'S', 1, "2024-03-05", 1, "钱七", 2, 1, 1, 3, 10, 1, 0},
        {'S', 2, "2024-05-06", 2, "孙八", 2, 1, 2, 1, 5, 0.8, 10},
        {'S', 3, "2024-03-07", 1, "钱七", 2, 0, 1, 99, 99, 1, 0},  // not audited
        {'S', 4, "2024-03-20", 2, "钱七", 1, 1, 1, 2, 11, 1, 0},
        {'L', 1, "2024-02-10", 0, "张三", 1, 1, 1, 4, 2.5, 0, 0},
        {'L', 2, "2024-02-11", 0, "李四", 2, 1, 1, 1, 2.5, 0, 0},
        {'L', 3, "2024-07-01", 0, "张三", 1, 1, 2, 3, 1.5, 0, 0},
        {'L', 4, "2024-07-02", 0, "张三", 1, 0, 2, 100, 1, 0, 0},  // not audited
    };
    return docs;
}

struct AnalysisLedgerRow {
    int id;
    const char* rq;
    const char* billType;
    int hpid;
    double sl, dj, nzk, nsl;
    int party;
    int ygid;  // 0: no employee, the row is not analysed
    QDate date() const { return QDate::fromString(QString::fromLatin1(rq).left(10), Qt::ISODate); }
    // The same formula as for purchase and sales documents, applied to every ledger row. Row 4,
    // for example, gives 4*5*1*(1+17/100) = 23.4.
    double amount() const { return dj * sl * nzk * (1 + nsl / 100); }
};

inline const std::vector<AnalysisLedgerRow>& AnalysisLedger() {
    static const std::vector<AnalysisLedgerRow> rows = {
        {1, "2024-02-02", "CS", 1, 5, 3, 1, 0, 1, 1},
        {2, "2024-02-05", "CS", 1, 2, 2, 1, 0, 2, 1},
        {3, "2024-02-08", "CS", 1, 1, 2, 1, 0, 1, 2},  // the same lowest price again, later
        {4, "2024-02-10", "CS", 1, 4, 5, 1, 17, 2, 1},
        {5, "2024-02-12", "CS", 2, 10, 1.5, 0.9, 0, 1, 1},
        {6, "2024-02-14", "CS", 2, 3, 1.2, 1, 0, 1, 2},
        {7, "2024-01-20", "CS", 1, 9, 1, 1, 0, 1, 1},  // before the period
        {8, "2024-02-16", "CS", 3, 2, 6, 1, 0, 2, 0},  // no employee
        {9, "2024-02-18", "CS", 3, 1, 8, 1, 0, 2, 1},
        {10, "2024-02-03", "XS", 1, 2, 6, 1, 0, 1, 1},
        {11, "2024-02-25", "XS", 1, 1, 7, 1, 0, 2, 2},
        {12, "2024-02-27", "XS", 2, 5, 3, 0.95, 0, 2, 1},
        {13, "2024-02-29 10:00:00", "XS", 1, 1, 6, 1, 0, 1, 1},  // the last day, with a time
    };
    return rows;
}

// Names of the fixture's master data.
inline QString GoodsName(int hpid) {
    static const std::map<int, QString> names = {{1, "螺丝"}, {2, "螺母"}, {3, "50%折扣件"}};
    // at() throws std::out_of_range for any ID other than 1, 2 or 3, so only goods of the fixture
    // can be named.
    return names.at(hpid);
}
inline QString GoodsCode(int hpid) {
    static const std::map<int, QString> codes = {{1, "A01"}, {2, "A02"}, {3, "B01"}};
    return codes.at(hpid);
}
inline QString GoodsCategory(int hpid) {
    static const std::map<int, QString> names = {{1, "钢材"}, {2, "原料"}, {3, "其它"}};
    return names.at(hpid);
}
// These helpers test only for ID 1. Every other ID, including 0, gets the second name.
inline QString EmployeeName(int ygid) { return ygid == 1 ? QStringLiteral("张三") : QStringLiteral("李四"); }
inline QString DepartmentOf(int ygid) { return ygid == 1 ? QStringLiteral("生产部") : QStringLiteral("销售部"); }
inline QString SupplierName(int id) { return id == 1 ? QStringLiteral("甲供应商") : QStringLiteral("乙供应商"); }
inline QString CustomerName(int id) { return id == 1 ? QStringLiteral("丙客户") : QStringLiteral("丁客户"); }

class AnalysisDb : public ReportDb {
protected:
    void SetUp() override {
        // The base fixture's SetUp runs first, then every document and ledger table is emptied.
        // The tests therefore see only the rows inserted below.
        ReportDb::SetUp();
        for (const char* t : {"CGSHZB", "CGSH", "XSKDZB", "XSKD", "LSKDZB", "LSKD", "LLZB", "LL", "TLZB", "TL", "Inv_ItemList"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        // Adds a KH row with ID 2 whose name matches CustomerName(2), so that sales documents of
        // party 2 resolve to a customer.
        exec("insert into KH(ID,BH,MC) values (2,'K02','丁客户')");
        // The counter runs across all three kinds. Each line row gets its own RECID, while the
        // document ID doubles as ZBID within its own table.
        int recid = 1;
        for (const AnalysisDoc& d : AnalysisDocs()) {
            const QString head = d.kind == 'C' ? "CGSHZB" : d.kind == 'S' ? "XSKDZB" : "LLZB";
            const QString lines = d.kind == 'C' ? "CGSH" : d.kind == 'S' ? "XSKD" : "LL";
            const QString party = d.kind == 'C' ? "GYSID" : "KHID";
            const QString person = d.kind == 'L' ? "JSR" : "YWY";
            // Requisitions go to LLZB with JSR and have no counterparty. Purchases fill GYSID and
            // sales fill KHID in their header, both with YWY.
            if (d.kind == 'L')
                exec(QStringLiteral("insert into LLZB(ID,DJBH,RQ,YGID,JSR,uFlag) values (%1,'LL%1','%2',%3,'%4',%5)")
                         .arg(d.id)
                         .arg(QLatin1String(d.rq))
                         .arg(d.ygid)
                         .arg(QString::fromUtf8(d.person))
                         .arg(d.uflag));
            else
                exec(QStringLiteral("insert into %1(ID,DJBH,RQ,%2,YWY,YGID,uFlag) values (%3,'D%3','%4',%5,'%6',%7,%8)")
                         .arg(head, party)
                         .arg(d.id)
                         .arg(QLatin1String(d.rq))
                         .arg(d.party)
                         .arg(QString::fromUtf8(d.person))
                         .arg(d.ygid)
                         .arg(d.uflag));
            // Each document gets exactly one line, with HH 1, linked to its header by ZBID.
            const QString line = QStringLiteral("insert into %1(RECID,ZBID,HH,HPID,SL,DJ) values ('%2',%3,1,%4,%5,%6)")
                                     .arg(lines)
                                     .arg(recid++)
                                     .arg(d.id)
                                     .arg(d.hpid)
                                     .arg(d.sl)
                                     .arg(d.dj);
            exec(line);
            // Only purchase and sales lines get NZK and NSL, updated through the RECID just used,
            // which is recid - 1. Requisition lines leave both columns as the insert left them.
            if (d.kind != 'L')
                exec(QStringLiteral("update %1 set NZK=%2, NSL=%3 where RECID='%4'").arg(lines).arg(d.nzk).arg(d.nsl).arg(recid - 1));
        }
        // Flag is 1 for CS and -1 for XS, and %9 fills both DJ and CBDJ with the price. JE is
        // stored as sl*dj without discount or tax, so it can differ from amount(). DJBH is "L"
        // followed by the ledger ID.
        for (const AnalysisLedgerRow& r : AnalysisLedger())
            exec(QStringLiteral("insert into Inv_ItemList(ID,RQ,BillType,Flag,DJBH,HPID,HH,NZK,NSL,SL,DJ,CBDJ,JE,CKID,YGID,"
                                "CustVendID) values (%1,'%2','%3',%4,'L%1',%5,1,%6,%7,%8,%9,%9,%10,1,%11,%12)")
                     .arg(r.id)
                     .arg(QLatin1String(r.rq), QLatin1String(r.billType))
                     .arg(QLatin1String(r.billType) == QLatin1String("CS") ? 1 : -1)
                     .arg(r.hpid)
                     .arg(r.nzk)
                     .arg(r.nsl)
                     .arg(r.sl)
                     .arg(r.dj)
                     .arg(r.sl * r.dj)
                     .arg(r.ygid)
                     .arg(r.party));
    }

    // The ledger rows of the side (0 sales, 1 purchase) that the analyses of February see.
    static std::vector<AnalysisLedgerRow> periodRows(int side) {
        std::vector<AnalysisLedgerRow> out;
        for (const AnalysisLedgerRow& r : AnalysisLedger())
            if (QLatin1String(r.billType) == QLatin1String(side == 0 ? "XS" : "CS") && r.date() >= start() && r.date() <= end() &&
                r.ygid != 0)
                out.push_back(r);
        // With start() and end() spanning February 2024, side 1 keeps rows 1 to 6 and 9: row 7
        // falls before the period and row 8 has no employee. Side 0 keeps rows 10 to 13.
        return out;
    }
};

}  // namespace qz::client::testing
