// What documents fill into their printed layout, printed through the document window against a
// server in process: the delivery's company telephone and address, the requisition's memo of
// what its department has taken this year and this month.
#include "DocumentServerFixture.h"

#include <QApplication>
#include <QDate>
#include <QPointer>

#include "client-business/documents/print/DocumentPrintFixture.h"
#include "client/business/documents/ComDj.h"
#include "client/business/documents/DocumentModel.h"
#include "client/business/documents/DocumentPrintHooks.h"
#include "client/business/documents/Ll.h"
#include "client/business/documents/print/DocumentPrinter.h"
#include "client/ui/FrmRoot.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client::testing {
namespace {

class DocumentReportLabelsServerTest : public DocumentServerFixture {
protected:
    void SetUp() override {
        DocumentServerFixture::SetUp();
        docprint::testing::preparePrinting();
        previous_ = docprint::setDocumentPreviewHandler(
            [this](const docprint::PrintLayout& layout, const docprint::DocumentPrintData&, const QString&, QWidget*) {
                printed = layout;
            });
    }
    void TearDown() override {
        for (QPointer<QWidget> w : {QPointer<QWidget>(window.data()), list})
            if (w) {
                w->hide();
                delete w.data();
            }
        qz::testing::flushDeletes();
        docprint::setDocumentPreviewHandler(std::move(previous_));
        DocumentServerFixture::TearDown();
    }

    // The document's list (which opens the header dataset), then a new document.
    TfrmComDj& openNew(const char* listKey, const char* key) {
        list = WindowRegistry::global().create(QLatin1String(listKey));
        EXPECT_NE(list, nullptr) << listKey;
        if (auto* root = qobject_cast<TFrmRoot*>(list.data())) root->RunCreate();
        list->show();
        window = dynamic_cast<TfrmComDj*>(WindowRegistry::global().create(QLatin1String(key)));
        EXPECT_NE(window, nullptr);
        window->FOpenMode = QStringLiteral("I");
        window->RunCreate();
        window->show();
        QApplication::processEvents();
        return *window;
    }

    // The texts of the layout's items of that name.
    QStringList labelTexts(const QString& name) const {
        QStringList out;
        for (const docprint::PrintBand* band : {&printed.pageHeader, &printed.documentHeader, &printed.totals, &printed.pageFooter})
            for (const docprint::PrintItem& item : band->items)
                if (item.name == name) out << item.text;
        return out;
    }

    QPointer<TfrmComDj> window;
    QPointer<QWidget> list;
    docprint::PrintLayout printed;

private:
    docprint::DocumentPreviewHandler previous_;
};

// Caught: the printed delivery never showed the company's telephone and address.
TEST_F(DocumentReportLabelsServerTest, TheDeliveryPrintsTheCompanyTelephoneAndAddress) {
    global_->Right.CompanyTel = QStringLiteral("0571-1234567");
    global_->Right.CompanyAddress = QStringLiteral("杭州市文一路8号");
    TfrmComDj& w = openNew("TfrmSalOuntWork", "TfrmSalOunt");
    documentPrintHooks().print(*w.model(), &w);
    EXPECT_EQ(labelTexts("pplink"), QStringList{"电话：0571-1234567"});
    EXPECT_EQ(labelTexts("ppaddress"), QStringList{"地址：杭州市文一路8号"});
}

// Caught: the printed requisition never showed its department's totals. Counted: requisitions
// of the department audited at level 1, of the document's year (and month); not those at level
// 2, of another year or of another department.
TEST_F(DocumentReportLabelsServerTest, TheRequisitionPrintsItsDepartmentsTotals) {
    run("insert into BM(ID,MC,JE) values (3,'行政部',1000)");
    run("insert into BM(ID,MC,JE) values (4,'销售部',0)");
    run("insert into YG(ID,BH,XM,BMID) values (21,'E01','赵六',3)");
    run("insert into YG(ID,BH,XM,BMID) values (22,'E02','钱七',4)");
    TfrmComDj& w = openNew("TfrmStockLlWork", "TfrmStockLl");
    ClientDataSet& header = w.model()->header();
    if (header.state() == DataSetState::Browse) header.edit();
    header.fieldByName("YGID").setValue(Value(21));
    header.fieldByName("JSR").setValue(Value("赵六"));
    const QDate date = header.fieldByName("RQ").asDateTime().date();
    const QDate otherMonth = date.month() == 1 ? date.addMonths(1) : date.addMonths(-1);
    struct Stored {
        QDate date;
        int flag, employee;
        double amount;
    };
    int id = 100;
    for (const Stored& s : {Stored{date, 1, 21, 500}, Stored{otherMonth, 1, 21, 600}, Stored{date, 2, 21, 900},
                            Stored{date.addYears(-1), 1, 21, 70}, Stored{date, 1, 22, 40}})
        run(QStringLiteral("insert into LLZB(ID,DJBH,RQ,YGID,JE,uFlag) values (%1,'LL%1',#%2#,%3,%4,%5)")
                .arg(++id)
                .arg(s.date.toString(QStringLiteral("yyyy-MM-dd")))
                .arg(s.employee)
                .arg(s.amount)
                .arg(s.flag)
                .toStdString());
    documentPrintHooks().print(*w.model(), &w);
    EXPECT_EQ(labelTexts("ppLabelBZ"), QStringList{RequisitionMemo("1100", "500")});
    EXPECT_EQ(RequisitionMemo("1100", "500"), "备注： 部门年度已领用金额：1100元，本月已领用金额：500元");
}

}  // namespace
}  // namespace qz::client::testing
