// An account set with a small ledger and a few audited documents, over a server in process, for
// running the report texts and checking their sums. The period of the tests is February 2024.
//
// Goods: 1 A01 螺丝 (category 钢材, a child of 原料), 2 A02 螺母 (原料), 3 B01 "50%折扣件", 4 B02
// 调拨件, 5 C01 报警件 (never stocked, minimum 8), 6 C02 无下限 (minimum 0), 7 C03 超储件
// (minimum 2, maximum 5). Warehouses 1 总仓, 2 分仓; employee 1 张三 of department 1 生产部.
#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>

#include <functional>
#include <map>

#include "client-core/DmServerFixture.h"
#include "client/core/ComFun.h"
#include "client/dataset/ClientDataSet.h"

namespace qz::client::testing {

class ReportDb : public DmServer {
protected:
    static QDate start() { return {2024, 2, 1}; }
    static QDate end() { return {2024, 2, 29}; }

    void SetUp() override {
        DmServer::SetUp();
        seedMasterData();
        seedLedger();
        seedDocuments();
    }

    void exec(const QString& sql) {
        ClientDataSet tmp;
        tmp.setConnection(&data_->cn);
        tmp.providerName = "pTmp";
        ASSERT_TRUE(ExecSQLOnDataSet(sql, tmp)) << lastSqlError().toStdString() << "\n" << sql.toStdString();
    }

    // The rows of a query as maps of upper-case field name to text; opened: what the report does
    // with its rows once they are in.
    using Row = std::map<QString, QString>;
    std::vector<Row> query(const QString& sql, const std::function<void(ClientDataSet&)>& opened = {}) {
        ClientDataSet tmp;
        tmp.setConnection(&data_->cn);
        tmp.providerName = "pTmp";
        std::vector<Row> out;
        const bool ok = OpenSQL(tmp, sql);
        EXPECT_TRUE(ok) << lastSqlError().toStdString() << "\n" << sql.toStdString();
        if (!ok) return out;
        if (opened) opened(tmp);
        for (tmp.first(); !tmp.eof(); tmp.next()) {
            Row r;
            for (int i = 0; i < tmp.fieldCount(); ++i) r[tmp.field(i)->fieldName().toUpper()] = tmp.field(i)->asString();
            out.push_back(std::move(r));
        }
        return out;
    }

    // One column of every row.
    QStringList column(const std::vector<Row>& rows, const char* name) {
        QStringList out;
        for (const Row& r : rows) out << (r.count(name) ? r.at(name) : QStringLiteral("<none>"));
        return out;
    }
    static double num(const Row& r, const char* name) { return r.count(name) ? r.at(name).toDouble() : -99999; }
    // The row whose field equals the value; fails the test when there is none.
    const Row& rowWhere(const std::vector<Row>& rows, const char* field, const QString& value) {
        for (const Row& r : rows)
            if (r.count(field) && r.at(field) == value) return r;
        ADD_FAILURE() << "no row with " << field << " = " << value.toStdString();
        static const Row none;
        return none;
    }

    // One ledger row.
    void ledger(int id, const char* rq, const char* billType, int flag, const char* djbh, int hpid, double sl, double dj,
                double cbdj, int ckid, int ygid, double nzk, double nsl = 0) {
        exec(QStringLiteral("insert into Inv_ItemList(ID,RQ,BillType,Flag,DJBH,HPID,HH,NZK,NSL,SL,DJ,CBDJ,JE,CKID,YGID) values "
                            "(%1,'%2','%3',%4,'%5',%6,1,%7,%8,%9,%10,%11,%12,%13,%14)")
                 .arg(id)
                 .arg(QLatin1String(rq), QLatin1String(billType))
                 .arg(flag)
                 .arg(QLatin1String(djbh))
                 .arg(hpid)
                 .arg(nzk)
                 .arg(nsl)
                 .arg(sl)
                 .arg(dj)
                 .arg(cbdj)
                 .arg(sl * dj)
                 .arg(ckid)
                 .arg(ygid));
    }

private:
    void seedMasterData() {
        for (const char* t : {"Inv_ItemList", "HP", "Pub_ItemType", "CK", "YG", "BM", "GYS", "KH", "ZH", "SRZCLB", "SFKFS",
                              "CGSHZB", "CGSH", "CGTHZB", "CGTH", "LLZB", "LL", "TLZB", "TL", "FYKZZB", "FYKZ", "QTSRZB",
                              "QTSR", "YHCKQK", "XSSKZB", "CGFKZB", "XSKDZB", "XSTHZB"})
            exec(QStringLiteral("delete from ") + QLatin1String(t));
        exec("insert into Pub_ItemType(ItemType,TypeName,ParentCode) values (1,'原料',0)");
        exec("insert into Pub_ItemType(ItemType,TypeName,ParentCode) values (2,'钢材',1)");
        exec("insert into Pub_ItemType(ItemType,TypeName,ParentCode) values (3,'其它',0)");
        const char* goods[] = {
            "(1,'A01','螺丝','M6','个',2,2,0,0)",  "(2,'A02','螺母','M6','个',1,1,0,0)", "(3,'B01','50%折扣件','','件',3,5,0,0)",
            "(4,'B02','调拨件','','件',3,1,0,0)", "(5,'C01','报警件','','件',3,1,8,20)", "(6,'C02','无下限','','件',3,0,0,0)",
            "(7,'C03','超储件','','件',3,1,2,5)",
        };
        for (const char* g : goods) exec(QStringLiteral("insert into HP(ID,BH,PM,GG,DW,HPLBID,JJ,SX,XX) values ") + QString::fromUtf8(g));
        exec("insert into CK(ID,MC) values (1,'总仓')");
        exec("insert into CK(ID,MC) values (2,'分仓')");
        exec("insert into BM(ID,MC,ParentCode) values (1,'生产部',0)");
        exec("insert into BM(ID,MC,ParentCode) values (2,'销售部',0)");
        exec("insert into YG(ID,BH,XM,BMID) values (1,'Y01','张三',1)");
        exec("insert into YG(ID,BH,XM,BMID) values (2,'Y02','李四',2)");
        exec("insert into GYS(ID,BH,MC) values (1,'G01','甲供应商')");
        exec("insert into GYS(ID,BH,MC) values (2,'G02','乙供应商')");
        exec("insert into KH(ID,BH,MC) values (1,'K01','丙客户')");
        exec("insert into ZH(ID,MC,YHZH,QCJE) values (1,'现金','',100)");
        exec("insert into ZH(ID,MC,YHZH,QCJE) values (2,'银行','6222',0)");
        exec("insert into ZH(ID,MC,YHZH,QCJE) values (3,'空户','',0)");
        exec("insert into ZH(ID,MC,YHZH,QCJE) values (4,'备用金','',40)");
        exec("insert into SRZCLB(ID,BH,MC,SRL) values (1,'01','电费',0)");
        exec("insert into SRZCLB(ID,BH,MC,SRL) values (2,'02','杂项收入',1)");
        exec("insert into SFKFS(ID,MC) values (1,'现金')");
    }

    // A01: 10 before the period at 2; in the period +5 (CS, 分仓, no employee), -4 LL and +1 TL on
    // one day, -2 XS on the last day at 09:30. A02 only after the period. B01 3 before the period.
    // B02 moved from 总仓 to 分仓. C02 100, C03 10 before the period.
    void seedLedger() {
        ledger(1, "2024-01-05", "CS", 1, "CS2401050001", 1, 10, 2, 2, 1, 1, 1);
        ledger(2, "2024-02-03", "CS", 1, "CS2402030001", 1, 5, 3, 3, 2, 0, 1);
        ledger(3, "2024-02-10", "LL", -1, "LL2402100001", 1, 4, 2.5, 2.5, 1, 1, 0);
        ledger(4, "2024-02-10", "TL", 1, "TL2402100001", 1, 1, 2.5, 2.5, 1, 1, 0);
        ledger(5, "2024-02-29 09:30:00", "XS", -1, "XS2402290001", 1, 2, 6, 2.5, 1, 1, 1);
        ledger(6, "2024-03-01", "CS", 1, "CS2403010001", 2, 7, 1, 1, 1, 1, 1);
        ledger(7, "2023-12-01", "CS", 1, "CS2312010001", 3, 3, 5, 5, 1, 1, 1);
        ledger(8, "2024-02-05", "CKDB", 1, "DB2402050001", 4, 5, 1, 1, 2, 0, 0);
        ledger(9, "2024-02-05", "CKDB", -1, "DB2402050001", 4, 5, 1, 1, 1, 0, 0);
        ledger(10, "2024-01-10", "CS", 1, "CS2401100001", 6, 100, 0, 0, 1, 1, 1);
        ledger(11, "2024-01-10", "CS", 1, "CS2401100002", 7, 10, 1, 1, 1, 1, 1);
    }

    void seedDocuments() {
        // Purchase receipts: 1 audited (15 cash), 2 not audited, 3 audited on credit with discount
        // and tax (10 x 2 x 0.9 x 1.17 = 21.06); a return of 2 x 3 with 6 back in cash.
        exec("insert into CGSHZB(ID,DJBH,RQ,GYSID,YWY,YGID,uFlag,ZHID,SFKFSID,XFJE,JE) values "
             "(1,'CS2402030001','2024-02-03',1,'王五',1,1,1,1,15,15)");
        exec("insert into CGSHZB(ID,DJBH,RQ,GYSID,YWY,YGID,uFlag,ZHID,SFKFSID,XFJE,JE) values "
             "(2,'CS2402040001','2024-02-04',1,'王五',1,0,1,1,100,100)");
        exec("insert into CGSHZB(ID,DJBH,RQ,GYSID,YWY,YGID,uFlag,ZHID,SFKFSID,XFJE,JE) values "
             "(3,'CS2402200001','2024-02-20',2,'赵六',1,1,1,1,0,21.06)");
        exec("insert into CGSH(RECID,ZBID,HH,HPID,SL,DJ,NZK,NSL) values (1,1,1,1,5,3,1,0)");
        exec("insert into CGSH(RECID,ZBID,HH,HPID,SL,DJ,NZK,NSL) values (2,2,1,2,10,10,1,0)");
        exec("insert into CGSH(RECID,ZBID,HH,HPID,SL,DJ,NZK,NSL) values (3,3,1,2,10,2,0.9,17)");
        exec("insert into CGTHZB(ID,DJBH,RQ,GYSID,YWY,YGID,uFlag,ZHID,SFKFSID,XFJE,JE) values "
             "(1,'CT2402250001','2024-02-25',1,'王五',1,1,1,1,6,6)");
        exec("insert into CGTH(RECID,ZBID,HH,HPID,SL,DJ,NZK,NSL) values (1,1,1,1,2,3,1,0)");
        // Requisitions: 张三 (生产部) takes 4 A01 at 2.5 and 3 A02 at 1.333 (4.00 rounded per line);
        // 李四 (销售部) takes 1 A01 at 2.5; 张三 returns 1 A01.
        exec("insert into LLZB(ID,DJBH,RQ,YGID,JSR,uFlag) values (1,'LL2402100001','2024-02-10',1,'张三',1)");
        exec("insert into LL(RECID,ZBID,HH,HPID,SL,DJ) values (1,1,1,1,4,2.5)");
        exec("insert into LL(RECID,ZBID,HH,HPID,SL,DJ) values (2,1,2,2,3,1.333)");
        exec("insert into LLZB(ID,DJBH,RQ,YGID,JSR,uFlag) values (2,'LL2402110001','2024-02-11',2,'李四',1)");
        exec("insert into LL(RECID,ZBID,HH,HPID,SL,DJ) values (3,2,1,1,1,2.5)");
        exec("insert into TLZB(ID,DJBH,RQ,YGID,JSR,uFlag) values (1,'TL2402100001','2024-02-10',1,'张三',1)");
        exec("insert into TL(RECID,ZBID,HH,HPID,SL,DJ) values (1,1,1,1,1,2.5)");
        // Money: a transfer of 30 into 现金 in January, 50 from 现金 to 银行 in February, a sales
        // receipt of 80 into 银行, an expense of 12 from 现金 (class 电费) with a line of a deleted
        // class, other income of 7 into 银行.
        exec("insert into YHCKQK(ID,RQ,ZCZHID,ZRZHID,JE) values (1,'2024-01-20',2,1,30)");
        exec("insert into YHCKQK(ID,RQ,ZCZHID,ZRZHID,JE) values (2,'2024-02-15',1,2,50)");
        exec("insert into XSSKZB(ID,DJBH,RQ,KHID,ZHID,SFKFSID,FKJE,JE,uFlag) values (1,'XK2402280001','2024-02-28',1,2,1,80,80,1)");
        exec("insert into FYKZZB(ID,DJBH,RQ,ZHID,SFKFSID,JSR,JE,uFlag,GYSID) values (1,'KZ2402120001','2024-02-12',1,1,'张三',12,1,1)");
        exec("insert into FYKZ(RECID,ZBID,HH,SRZCLBID,JE,ZY) values (1,1,1,1,12,'二月电费')");
        exec("insert into FYKZ(RECID,ZBID,HH,SRZCLBID,JE,ZY) values (2,1,2,9,3,'已删类别')");
        exec("insert into QTSRZB(ID,DJBH,RQ,ZHID,SFKFSID,JSR,JE,uFlag,KHID) values (1,'SR2402130001','2024-02-13',2,1,'李四',7,1,1)");
        exec("insert into QTSR(RECID,ZBID,HH,SRZCLBID,JE,ZY) values (1,1,1,2,7,'废品')");
    }
};

}  // namespace qz::client::testing
