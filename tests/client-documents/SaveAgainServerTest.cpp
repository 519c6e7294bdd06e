// Documents saved again from the window that saved them, against a server in process: a correction
// after the first save is taken (the window holds what the server stored, defaults included),
// and a line inserted above stored lines renumbers them without a key collision.
#include "DocumentServerFixture.h"

#include <QAction>
#include <QApplication>
#include <QPointer>

#include "client/business/documents/ComDj.h"
#include "client/business/documents/DocumentModel.h"
#include "client/ui/FrmRoot.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client::testing {
namespace {

class SaveAgainServerTest : public DocumentServerFixture {
protected:
    void SetUp() override {
        DocumentServerFixture::SetUp();
        run("insert into GYS(ID,BH,MC) values (7,'G7','华东五金')");
            run("insert into YG(ID,BH,XM) values (21,'E01','赵六')");
        run("insert into CK(ID,MC) values (2,'二号仓')");
        run("insert into HP(ID,BH,PM,GG,DW,JJ,JJJ,HPHSFSID) values (11,'A001','螺丝','M6','个',2.5,4,1)");
        run("insert into HP(ID,BH,PM,GG,DW,JJ,JJJ,HPHSFSID) values (12,'B002','垫圈','M8','个',0.5,1,1)");
        run("insert into HP(ID,BH,PM,GG,DW,JJ,JJJ,HPHSFSID) values (13,'C003','螺母','M6','个',0.8,1.5,1)");
        // Stock for the documents that issue goods.
        run("insert into Inv_ItemList(RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,CBDJ,JE,CKID) values "
            "(#2000-01-01#,'QC',1,'QC1',11,1,100,1,1,100,1)");
        run("insert into Inv_ItemList(RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,CBDJ,JE,CKID) values "
            "(#2000-01-01#,'QC',1,'QC1',12,2,100,1,1,100,1)");
        run("insert into Inv_ItemList(RQ,BillType,Flag,DJBH,HPID,HH,SL,DJ,CBDJ,JE,CKID) values "
            "(#2000-01-01#,'QC',1,'QC1',13,3,100,1,1,100,1)");
        messages.answer = MsgAnswer::Yes;
    }
    void TearDown() override {
        for (QPointer<QWidget>& w : windows)
            if (w) {
                w->hide();
                delete w.data();
            }
        qz::testing::flushDeletes();
        DocumentServerFixture::TearDown();
    }

    // The document's list (which opens the header dataset), then a new document.
    TfrmComDj& openNew(const QString& listKey, const QString& key) {
        QWidget* list = WindowRegistry::global().create(listKey);
        EXPECT_NE(list, nullptr) << listKey.toStdString();
        if (auto* root = qobject_cast<TFrmRoot*>(list)) root->RunCreate();
        list->show();
        windows.emplace_back(list);
        auto* w = dynamic_cast<TfrmComDj*>(WindowRegistry::global().create(key));
        EXPECT_NE(w, nullptr) << key.toStdString();
        w->FOpenMode = QStringLiteral("I");
        w->RunCreate();
        w->show();
        QApplication::processEvents();
        windows.emplace_back(w);
        return *w;
    }

    // Goods and quantity into the current line; then on to the next line.
    void enterLine(DocumentModel& m, const char* code, double quantity) {
        m.goodsCodeEntered(QLatin1String(code));
        m.setLineText(QStringLiteral("SL"), QString::number(quantity));
        m.lines().checkBrowseMode();
        m.lines().next();
    }

    QStringList storedCodes(const QString& lineTable, std::int64_t id) {
        const wire::DataPacket p = rows(("select H.BH from " + lineTable + " M inner join HP H on M.HPID=H.ID where ZBID=" +
                                         QString::number(id) + " order by HH")
                                            .toStdString());
        QStringList codes;
        for (const auto& r : p.rows) codes << QString::fromStdString(r[0].asText());
        return codes;
    }

    std::vector<QPointer<QWidget>> windows;
};

struct DocumentCase {
    const char* list;
    const char* window;
    const char* lineTable;
    std::vector<std::pair<const char*, Value>> header;  // what the clerk fills in
};

// A clerk saves a new document, corrects it and saves again, then inserts a line above the first
// and saves once more. Caught: the correction refused as "changed by another user" because the
// window still held the header as typed while the server had filled in defaults (the request's
// state flag); the inserted line refused by the unique line number of tables whose lines are
// found by document and line number.
TEST_F(SaveAgainServerTest, ADocumentIsSavedAgainAfterACorrectionAndAnInsertedLine) {
    const Value employee("赵六");
    const std::vector<DocumentCase> cases = {
        {"TfrmCgsqzb", "TfrmCgsq", "CGSQ", {{"YWY", employee}, {"YGID", Value(21)}}},
        {"TfrmCgddzb", "TfrmCgdd", "CGDD", {{"YWY", employee}, {"YGID", Value(21)}, {"GYSID", Value(7)}, {"aGYSMC", Value("华东五金")}}},
        {"TfrmPurInWork", "TfrmPurIn", "CGSH", {{"GYSID", Value(7)}, {"aGYSMC", Value("华东五金")}, {"CKID", Value(1)}, {"YWY", employee}}},
        {"TfrmStockLlWork", "TfrmStockLl", "LL", {{"JSR", employee}, {"YGID", Value(21)}, {"CKID", Value(1)}}},
        {"TfrmStockTlWork", "TfrmStockTl", "TL", {{"JSR", employee}, {"YGID", Value(21)}, {"CKID", Value(1)}}},
    };
    for (const DocumentCase& c : cases) {
        SCOPED_TRACE(c.window);
        messages.shown.clear();
        TfrmComDj& w = openNew(QLatin1String(c.list), QLatin1String(c.window));
        ASSERT_NE(w.model(), nullptr);
        DocumentModel& m = *w.model();
        ASSERT_TRUE(m.lines().active()) << messages.shown.join('|').toStdString();
        ClientDataSet& header = m.header();
        if (header.state() == DataSetState::Browse) header.edit();
        for (const auto& [name, value] : c.header)
            if (Field* f = header.findField(QLatin1String(name))) f->setValue(value);
        enterLine(m, "A001", 2);
        enterLine(m, "B002", 3);
        w.aSave->trigger();
        ASSERT_TRUE(messages.shown.isEmpty()) << messages.shown.join('|').toStdString();
        ASSERT_FALSE(m.modified());
        const std::int64_t id = header.fieldByName("ID").asInteger();

        header.edit();
        header.fieldByName("BZ").setAsString(QStringLiteral("改"));
        header.post();
        w.aSave->trigger();
        ASSERT_TRUE(messages.shown.isEmpty()) << "the correction: " << messages.shown.join('|').toStdString();
        EXPECT_EQ(rows("select BZ from " + m.config().headerTable.toStdString() + " where ID=" + std::to_string(id))
                      .rows.at(0)[0]
                      .asText(),
                  "改");

        m.lines().first();
        m.insertLine();
        enterLine(m, "C003", 1);
        w.aSave->trigger();
        ASSERT_TRUE(messages.shown.isEmpty()) << "the inserted line: " << messages.shown.join('|').toStdString();
        EXPECT_EQ(storedCodes(QLatin1String(c.lineTable), id), (QStringList{"C003", "A001", "B002"}));
        w.Close();
        QApplication::processEvents();
    }
}

}  // namespace
}  // namespace qz::client::testing
