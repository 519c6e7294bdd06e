// The employee list "员工资料" with its department tree and the employee card against a server in
// process: the SQL the list composes, the tree filter by department ID, the card's defaults and
// saves (a name with a quote, a duplicate code), the delete guard and the photos going with the
// employee, the rights of the employee menu, the picker mode and new IDs drawn by the server.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QTabBar>
#include <QToolButton>
#include <QTabWidget>

#include "MasterWindowFixture.h"
#include "client/business/masterdata/Eemployee.h"
#include "client/business/masterdata/EemployeeModel.h"
#include "client/business/masterdata/EmployeeEdit.h"
#include "client/business/masterdata/ShowPic.h"
#include "client/core/Common.h"
#include "client/core/Global.h"
#include "client/core/ScopeSql.h"
#include "client/core/SqlQuote.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/DBLookupComboBox.h"
#include "client/ui/stDBTree.h"

using namespace qz;
using namespace qz::client;

namespace {

using qz::client::testing::typeInto;

// The quick search and the department condition, taken literally.
TEST(EmployeeListSql, SearchAndTreeConditions) {
    struct Case {
        const char* text;
        const char* where;
    };
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"00", " and (Y.BH like '00%' escape '\\' or Y.XM like '00%' escape '\\' or Y.ZJM like '00%' escape '\\')"},
        {"o'b", " and (Y.BH like 'o''b%' escape '\\' or Y.XM like 'o''b%' escape '\\' or Y.ZJM like 'O''B%' escape '\\')"},
        {"5%_", " and (Y.BH like '5\\%\\_%' escape '\\' or Y.XM like '5\\%\\_%' escape '\\' or Y.ZJM like '5\\%\\_%' escape '\\')"},
        {"王", " and (Y.BH like '王%' escape '\\' or Y.XM like '王%' escape '\\' or Y.ZJM like '王%' escape '\\')"},
    };
    for (const Case& c : cases) EXPECT_EQ(EmployeeSearchWhere(QString::fromUtf8(c.text)).toStdString(), c.where) << c.text;

    EXPECT_EQ(EmployeeDeptWhere({}).toStdString(), "");
    EXPECT_EQ(EmployeeDeptWhere({"2", " 5"}).toStdString(), " and C.ID In(2,5 )");
    EXPECT_THROW(EmployeeDeptWhere({"2) or (1=1"}), SqlValueError);

    EXPECT_EQ(EmployeeListSql(" BM C ", "").toStdString(),
              " select Y.*, C.MC as aBMMC, 'yglb' as aYGLBMC, iif(YWYBZ,'是','否')  as aYWYBZ, '月薪' as aJSFF, "
              "iif(LZ,'是','否')  as aLZ from YG Y inner join  BM C  on Y.BMID = C.ID where 1=1  order by Y.BH ");
    EXPECT_EQ(EmployeeTreeSql(" BM C ").toStdString(), " SELECT A.MC  AS ParentName, C.*  FROM   BM C  LEFT JOIN  BM  A ON C.ParentCode=A.ID");
    EXPECT_EQ(EmployeeDeleteStatements(12),
              (std::vector<std::string>{"delete from YG_Pict where YGID = 12", "delete from YG where ID = 12"}));
}

class EmployeeWindow : public qz::client::testing::MasterWindow<TfrmEemployee, TfrmEmployeeEdit> {
protected:
    const char* formKey() const override { return "TfrmEemployee"; }
    QString emptyTable() const override { return "YG"; }
    void SetUp() override {
        global_.Right.UserCode = "SYS";
        global_.Right.CompanyName = "华兴商贸";
        Global = &global_;
        windowBaseHooks().createTree = [](QWidget* parent) -> QWidget* { return new TstDBTree(parent); };
        MasterWindow::SetUp();
    }
    void TearDown() override {
        MasterWindow::TearDown();
        windowBaseHooks().createTree = nullptr;
        Global = nullptr;
    }
    void seed() override {
        exec("delete from BM where ID > 1");
        exec("delete from Yg_Pict");
        exec("insert into BM (ID, MC, ParentCode) values (2, '销售部', 1)");
        exec("insert into BM (ID, MC, ParentCode) values (3, '华东组', 2)");
        exec("insert into BM (ID, MC, ParentCode) values (4, '财务部', 1)");
        exec("insert into BM (ID, MC, ParentCode) values (5, '财务部', 2)");  // a second department of that name
        exec("insert into YG (ID, BH, XM, ZJM, BMID) values (1, '0001', '张三', 'ZS', 2)");
        exec("insert into YG (ID, BH, XM, ZJM, BMID) values (2, '0002', '李四', 'LS', 3)");
        exec("insert into YG (ID, BH, XM, ZJM, BMID) values (3, '0003', 'O''Brien', 'OB', 4)");
        exec("insert into YG (ID, BH, XM, ZJM, BMID) values (4, '5%_1', '赵六', 'ZL', 5)");
    }
    TstDBTree* tree() { return qobject_cast<TstDBTree*>(window_->stDBTree1); }
    QStringList listed() {
        QStringList out;
        ClientDataSet& ds = *window_->FDataSet;
        for (ds.first(); !ds.eof(); ds.next()) out << ds.fieldByName("XM").asString();
        return out;
    }
    QStringList search(const QString& text) {
        window_->RzBtnNo->setText(text);
        window_->btnFind->click();
        return listed();
    }
    TGlobal global_;
};

}  // namespace

TEST_F(EmployeeWindow, ListsWithTreeAndColumns) {
    EXPECT_EQ(window_->windowTitle(), "员工资料");
    EXPECT_TRUE(window_->PanelLeft->isVisibleTo(window_)) << "the department tree is on the left";
    EXPECT_TRUE(window_->Panel1->isVisibleTo(window_)) << "the search panel shows";
    ASSERT_NE(tree(), nullptr);
    DBTreeModel* m = tree()->treeModel();
    EXPECT_EQ(m->captionOf(m->rootIndex()), "华兴商贸");
    EXPECT_TRUE(m->indexOfKey("3").isValid());
    EXPECT_EQ(window_->DBGrid1->column(0).caption(), "编号");
    EXPECT_EQ(window_->DBGrid1->column(25).caption(), "已离职");
    EXPECT_EQ(listed(), QStringList({"张三", "李四", "O'Brien", "赵六"}));
    EXPECT_EQ(window_->btnModify->text(), "编辑(&E)");
    window_->resize(900, 380);
    EXPECT_TRUE(window_->grab().save(QDir::temp().filePath("qz-eemployee.png")));
}

// The quick search matches code, name and mnemonic literally: a quote finds O'Brien, "%" and "_"
// mean themselves, an empty text lists everyone.
TEST_F(EmployeeWindow, QuickSearchIsLiteral) {
    EXPECT_EQ(search("o'b"), QStringList{"O'Brien"});
    EXPECT_EQ(search("ob"), QStringList{"O'Brien"}) << "mnemonic";
    EXPECT_EQ(search("5%_"), QStringList{"赵六"});
    EXPECT_EQ(search("%"), QStringList{}) << "a typed % is no wildcard";
    EXPECT_EQ(search("_"), QStringList{});
    EXPECT_EQ(search(""), QStringList({"张三", "李四", "O'Brien", "赵六"}));
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
}

// A tree node lists its department and those below it, by ID: the second "财务部" under 销售部
// belongs to 销售部's branch, the first does not.
TEST_F(EmployeeWindow, TreeFiltersByDepartmentID) {
    ASSERT_TRUE(tree()->selectKey("2"));
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    EXPECT_EQ(window_->FTreeWhere.toStdString(), " and C.ID In(2,3,5 )");
    EXPECT_EQ(listed(), QStringList({"张三", "李四", "赵六"}));
    ASSERT_TRUE(tree()->selectKey("4"));
    EXPECT_EQ(listed(), QStringList{"O'Brien"});
    ASSERT_TRUE(tree()->selectKey(""));
    EXPECT_EQ(listed().size(), 4) << "the root lists all";
}

// Only the departments of the user's scope are listed.
TEST_F(EmployeeWindow, ListHoldsOnlyTheUsersDepartments) {
    global_.Right.DeptSQL = scope::deptSQL("2,3");
    global_.Right.DeptFrom = scope::deptFrom(global_.Right.DeptSQL);
    window_->OpenDataSet();
    EXPECT_EQ(listed(), QStringList({"张三", "李四"}));
}

// A user without the employee menu's right can look but not add, change or delete.
TEST_F(EmployeeWindow, RightsOfTheEmployeeMenu) {
    EXPECT_TRUE(window_->aNew->isEnabled());
    EXPECT_TRUE(window_->aDel->isEnabled());
    global_.Right.UserCode = "clerk";
    window_->Close();
    window_ = static_cast<TfrmEemployee*>(WindowRegistry::global().create("TfrmEemployee"));
    window_->RunCreate();
    window_->show();
    for (QAction* a : {window_->aNew, window_->aModify, window_->aDel}) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_FALSE(window_->btnNew->isEnabled());
    bool cardOpened = false;
    steps_.push_back([&](TfrmEmployeeEdit&) { cardOpened = true; });
    window_->DBGrid1DblClick();
    EXPECT_FALSE(cardOpened) << "a double click opens no card without the right";
    steps_.clear();
    global_.Right.RightsList.push_back({});
    global_.Right.RightsList.back().ObjectName = "mnuYg";
    window_->Close();
    window_ = static_cast<TfrmEemployee*>(WindowRegistry::global().create("TfrmEemployee"));
    window_->RunCreate();
    window_->show();
    EXPECT_TRUE(window_->aNew->isEnabled());
}

// A department added after a card was opened is offered by the next card: the 部门 list was read
// once and kept until the mouse-only 新增部门 button was clicked.
TEST_F(EmployeeWindow, TheNextCardOffersADepartmentAddedMeanwhile) {
    int offered = -1;
    auto look = [&](TfrmEmployeeEdit& e) { offered = e.BMID->findText(QStringLiteral("质检部")); };
    steps_.push_back(look);
    window_->aNew->trigger();
    EXPECT_LT(offered, 0) << "not there yet";
    exec("insert into BM (ID, MC, ParentCode) values (9, '质检部', 0)");
    steps_.push_back(look);
    window_->aNew->trigger();
    EXPECT_GE(offered, 0) << "the next card lists it";
}

// A new employee made under a department node belongs to it, with the card's defaults; the name
// with a quote is stored as typed; the same code again is refused.
TEST_F(EmployeeWindow, NewEmployeeTakesDefaultsAndTreeDepartment) {
    ASSERT_TRUE(tree()->selectKey("3"));
    steps_.push_back([](TfrmEmployeeEdit& e) {
        ClientDataSet& ds = *e.FDataSet;
        EXPECT_EQ(ds.fieldByName("XB").asString(), "男");
        EXPECT_EQ(ds.fieldByName("MZ").asString(), "汉族");
        for (const char* f : {"YWYBZ", "LZ", "HF", "CB"}) EXPECT_FALSE(ds.fieldByName(f).asBoolean()) << f;
        const QString today = QDate::currentDate().toString("yyyy-MM-dd");
        EXPECT_EQ(ds.fieldByName("RZRQ").asString().left(10), today);
        EXPECT_EQ(ds.fieldByName("QDRQ").asString().left(10), today);
        EXPECT_EQ(ds.fieldByName("BMID").asInteger(), 3);
        EXPECT_EQ(ds.fieldByName("aBMMC").asString(), "华东组");
        EXPECT_EQ(ds.fieldByName("ID").asInteger(), 5);
        EXPECT_EQ(ds.fieldByName("BH").asString(), "0005");
        typeInto(e.RzDBEdit_Name, "D'Arcy");
        emit e.RzDBEdit_Name->editingFinished();
        EXPECT_EQ(e.windowTitle(), "员工信息");
        e.resize(900, 560);
        EXPECT_TRUE(e.grab().save(QDir::temp().filePath("qz-employeeedit.png")));
        e.btnOk_New->click();
    });
    window_->aNew->trigger();
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    EXPECT_EQ(rows("select ID, BH, XM, BMID, XB, MZ from YG where ID = 5"), QStringList{"5:0005:D'Arcy:3:男:汉族"});

    steps_.push_back([](TfrmEmployeeEdit& e) {
        typeInto(e.RzDBEdit_BH, "0001");
        typeInto(e.RzDBEdit_Name, "钱七");
        e.btnOk_New->click();
    });
    window_->aNew->trigger();
    EXPECT_EQ(messages_.shown, QStringList{"【编号】不能重复，请重新输入！"});
    EXPECT_TRUE(rows("select ID from YG where XM = '钱七'").isEmpty());
    messages_.shown.clear();

    // Saving an employee under his own code is no duplicate.
    ASSERT_TRUE(tree()->selectKey(""));
    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{1})}));
    steps_.push_back([](TfrmEmployeeEdit& e) {
        typeInto(e.RzDBEdit_Name, "张三丰");
        e.btnOk_New->click();
    });
    window_->aModify->trigger();
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    EXPECT_EQ(rows("select XM from YG where ID = 1"), QStringList{"张三丰"});
}

// Under the root the card takes the department chosen on it; a card without one is refused.
TEST_F(EmployeeWindow, DepartmentIsRequired) {
    ASSERT_TRUE(tree()->selectKey(""));
    steps_.push_back([](TfrmEmployeeEdit& e) {
        EXPECT_EQ(e.FDataSet->fieldByName("BMID").asInteger(), 0);
        typeInto(e.RzDBEdit_Name, "孙八");
        e.btnOk_New->click();
    });
    window_->aNew->trigger();
    ASSERT_EQ(messages_.shown.size(), 1);
    EXPECT_TRUE(messages_.shown[0].endsWith("'未录入, 请继续录入!")) << messages_.shown[0].toStdString();
    EXPECT_TRUE(rows("select ID from YG where XM = '孙八'").isEmpty());
}

// New IDs are drawn by the server: a second client asking while the card is open gets another.
TEST_F(EmployeeWindow, NewIdDoesNotCollideWithAnotherClient) {
    auto other = login();
    std::int64_t otherId = 0;
    steps_.push_back([&](TfrmEmployeeEdit& e) {
        otherId = GetNextID("YG", *other);
        EXPECT_NE(e.FDataSet->fieldByName("ID").asInteger(), otherId);
        e.FDataSet->fieldByName("BMID").setAsInteger(2);
        typeInto(e.RzDBEdit_Name, "周九");
        emit e.RzDBEdit_Name->editingFinished();
        EXPECT_EQ(e.FDataSet->fieldByName("ZJM").asString(), "ZJ") << "the mnemonic follows the name";
        e.btnOk_New->click();
    });
    window_->aNew->trigger();
    EXPECT_EQ(otherId, 6);
    EXPECT_EQ(rows("select ID, ZJM from YG where XM = '周九'"), QStringList{"5:ZJ"});
}

// An employee named by a document is not deleted; cancelling keeps the employee and his photo;
// a confirmed delete removes both.
TEST_F(EmployeeWindow, DeleteGuardAndPhotoGoesWithTheEmployee) {
    exec("insert into XSKDZB (ID, DJBH, YGID) values (1, 'XS2024010001', 1)");
    exec("insert into Yg_Pict (ID, YGID, Ext) values (1, 2, '.jpg')");
    exec("insert into Yg_Pict (ID, YGID, Ext) values (2, 3, '.bmp')");
    messages_.answer = MsgAnswer::Yes;
    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{1})}));
    window_->aDel->trigger();
    EXPECT_EQ(messages_.shown, QStringList{QString::fromUtf8(kDefaultDeleteMessage)});
    EXPECT_EQ(rows("select count(*) from YG"), QStringList{"4"});

    messages_.shown.clear();
    messages_.answer = MsgAnswer::No;
    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{2})}));
    window_->aDel->trigger();
    EXPECT_EQ(messages_.shown, QStringList{"确定要删除此项资料吗?"});
    EXPECT_EQ(rows("select YGID from Yg_Pict order by ID"), QStringList({"2", "3"}));

    messages_.answer = MsgAnswer::Yes;
    window_->aDel->trigger();
    EXPECT_TRUE(rows("select ID from YG where ID = 2").isEmpty());
    EXPECT_EQ(rows("select YGID from Yg_Pict order by ID"), QStringList{"3"}) << "the photo went with its employee";
    EXPECT_EQ(listed(), QStringList({"张三", "O'Brien", "赵六"}));
    EXPECT_EQ(window_->FDataSet->changeCount(), 0);
}

// The personnel records of the employee's code, read-only.
TEST_F(EmployeeWindow, TrainingPageShowsTheEmployeesRecords) {
    exec("insert into Rs_PX (ID, F_Code, F_Name, F_kecheng) values (1, '0001', '张三', '安全生产')");
    exec("insert into Rs_PX (ID, F_Code, F_Name, F_kecheng) values (2, '0002', '李四', '财务基础')");
    EXPECT_EQ(EmployeeRecordSql("Rs_PX", "o'b"), "select * from Rs_PX where F_Code = 'o''b'");
    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{1})}));
    steps_.push_back([this](TfrmEmployeeEdit& e) {
        QStringList tabs;
        for (int i = 0; i < e.RzPageClient->count(); ++i) tabs << e.RzPageClient->tabText(i);
        EXPECT_EQ(tabs, QStringList({"基本信息", "培训", "奖惩", "调动", "考评"}));
        e.RzPageClient->setCurrentIndex(1);
        ASSERT_EQ(e.Tmp->recordCount(), 1);
        EXPECT_EQ(e.Tmp->fieldByName("F_kecheng").asString(), "安全生产");
        e.RecordGrids[0]->onDblClick();
        EXPECT_EQ(messages_.shown, QStringList{"请到【员工培训管理】模块进行相关操作！"});
        e.btnCancel_New->click();
    });
    window_->aModify->trigger();
}

// In picker mode the list hands back the chosen employee; cancelling hands back nothing.
TEST_F(EmployeeWindow, PickerModeHandsBackTheRow) {
    window_->Close();
    qz::testing::flushDeletes();
    std::unique_ptr<QWidget> w(WindowRegistry::global().create("TfrmEemployee"));
    auto* picker = dynamic_cast<ButtonEditPicker*>(w.get());
    ASSERT_NE(picker, nullptr);
    auto* list = static_cast<TfrmEemployee*>(w.get());
    SetModalRunner([list](QDialog& d) {
        d.show();
        EXPECT_EQ(list->windowTitle(), "请选择员工");
        EXPECT_TRUE(list->btnSelectExit->isVisible());
        EXPECT_EQ(list->btnSelectExit->text(), "选中退出");
        EXPECT_EQ(list->btnExit->text(), "取消退出");
        EXPECT_FALSE(list->btnExcel->isVisible());
        EXPECT_TRUE(list->FDataSet->locate("ID", {Value(std::int64_t{3})}));
        list->DBGrid1DblClick();
        return d.result();
    });
    const auto result = picker->pick({});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->ids, "3");
    EXPECT_EQ(result->names, "O'Brien");
    EXPECT_EQ(list->FSelBMID, "4");
    EXPECT_EQ(list->FSelBMMC, "财务部");
}

// A photo chosen for a new employee is stored once he is saved; for a stored employee at once,
// replacing the one before; an unreadable file is refused; "清空" deletes it after asking.
TEST_F(EmployeeWindow, PhotoUploadReplaceAndClear) {
    const QString dir = QString::fromStdString((root_ / "pics").string());
    QDir().mkpath(dir);
    QImage red(24, 32, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(dir + "/red.bmp"));
    ASSERT_TRUE(red.save(dir + "/red.jpeg", "JPG"));
    QFile bad(dir + "/bad.jpg");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("no picture");
    bad.close();
    QString chosen;
    auto previous = TfrmEmployeeEdit::ChoosePictureFile();
    TfrmEmployeeEdit::ChoosePictureFile() = [&](QWidget*) { return chosen; };

    chosen = dir + "/red.bmp";
    steps_.push_back([&](TfrmEmployeeEdit& e) {
        e.FDataSet->fieldByName("BMID").setAsInteger(2);
        typeInto(e.RzDBEdit_Name, "吴十");
        e.btnUpload->click();
        EXPECT_FALSE(e.Image1->pixmap().isNull()) << "the chosen picture shows at once";
        EXPECT_EQ(rows("select count(*) from Yg_Pict"), QStringList{"0"}) << "nothing stored before the employee";
        e.btnOk_New->click();
    });
    window_->aNew->trigger();
    EXPECT_TRUE(messages_.shown.isEmpty()) << messages_.shown.join("|").toStdString();
    EXPECT_EQ(rows("select YGID, Ext from Yg_Pict"), QStringList{"5:.bmp"});

    ASSERT_TRUE(window_->FDataSet->locate("ID", {Value(std::int64_t{5})}));
    chosen = dir + "/red.jpeg";
    steps_.push_back([&](TfrmEmployeeEdit& e) {
        EXPECT_FALSE(e.Image1->pixmap().isNull()) << "the stored photo is shown";
        e.btnUpload->click();
        chosen = dir + "/bad.jpg";
        e.btnUpload->click();
        e.btnCancel_New->click();
    });
    window_->aModify->trigger();
    EXPECT_EQ(messages_.shown, QStringList{"不支持图片格式！"});
    EXPECT_EQ(rows("select YGID, Ext from Yg_Pict"), QStringList{"5:.jpg"}) << "one photo per employee, the format read from the bytes";

    messages_.shown.clear();
    messages_.answer = MsgAnswer::Yes;
    steps_.push_back([](TfrmEmployeeEdit& e) {
        e.btnClear->click();
        EXPECT_TRUE(e.Image1->pixmap().isNull());
        e.btnCancel_New->click();
    });
    window_->aModify->trigger();
    EXPECT_EQ(messages_.shown, QStringList{"确实要删除图片吗？"});
    EXPECT_EQ(rows("select count(*) from Yg_Pict"), QStringList{"0"});
    TfrmEmployeeEdit::ChoosePictureFile() = previous;
}

// The list shows the current employee's photo beside it; in picker mode no viewer opens.
TEST_F(EmployeeWindow, PictureViewerOutsidePickerMode) {
    window_->FormActivate();
    ASSERT_NE(window_->FShowPic, nullptr);
    window_->SetPickerMode(true);
    delete window_->FShowPic.data();
    window_->FormActivate();
    EXPECT_EQ(window_->FShowPic, nullptr);
}

// The viewer is one titled window of the list (it goes with it), however often the list is activated.
TEST_F(EmployeeWindow, PictureViewerIsOneTitledWindowOfTheList) {
    window_->FormActivate();
    ASSERT_NE(window_->FShowPic, nullptr);
    EXPECT_TRUE(window_->FShowPic->isWindow());
    EXPECT_EQ(window_->FShowPic->windowTitle(), QStringLiteral("图片(双击放大)"));
    EXPECT_EQ(window_->FShowPic->parent(), window_);
    window_->FormActivate();
    EXPECT_EQ(window_->findChildren<TFrmShowPic*>().size(), 1) << "one viewer however often the list is activated";
}
