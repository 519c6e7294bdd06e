// The purchase payment and sales receipt windows over local datasets and a scripted source: their
// names and captions, the party, type and balance controls, the hint amounts after the automatic
// payments, the explanation panel, and nothing editable when viewing.
#include "SettlementFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include "client/business/documents/Cgfk.h"
#include "client/business/documents/DocumentEnvironment.h"
#include "client/business/documents/DocumentMethodsProvider.h"
#include "client/business/documents/Xssk.h"
#include "client/dataset/DataBinding.h"
#include "client/ui/DBGrid.h"
#include "client/ui/WindowRegistry.h"
#include "support/MessageCapture.h"

namespace qz::client::testing {
namespace {

// Hands a window the fixture's scripted source.
class SourceView : public SettlementSource {
public:
    // Forwards every call to a source the fixture keeps owning, so scripted maps changed after the
    // window opens are still seen. The window must be destroyed before the fixture's source.
    explicit SourceView(SettlementSource& s) : s_(s) {}
    std::vector<SettlementItem> Items(const SettlementKind& k, std::int64_t p, std::int64_t party) override { return s_.Items(k, p, party); }
    std::optional<SettlementItem> Item(const SettlementKind& k, std::int64_t id) override { return s_.Item(k, id); }
    double Balance(const SettlementKind& k, std::int64_t party, std::int64_t p) override { return s_.Balance(k, party, p); }
    std::optional<Party> PartyByCode(const SettlementKind& k, const QString& c) override { return s_.PartyByCode(k, c); }
    std::optional<Party> PartyById(const SettlementKind& k, std::int64_t id) override { return s_.PartyById(k, id); }

private:
    SettlementSource& s_;
};

class SettlementWindowTest : public SettlementFixture {
protected:
    // Fills two lists of the same shape with methods 1 and 3. Only the methods list gets `ZHID` 1.
    void SetUp() override {
        SettlementFixture::SetUp();
        for (ClientDataSet* list : {&methodsList, &accounts}) {
            list->addField(QStringLiteral("ID"), FieldKind::Integer);
            list->addField(QStringLiteral("MC"), FieldKind::String, 20);
            list->addField(QStringLiteral("ZHID"), FieldKind::Integer);
            list->createDataSet();
        }
        for (auto [id, mc] : {std::pair{1, "现金"}, std::pair{3, "转帐"}}) {
            for (ClientDataSet* list : {&methodsList, &accounts}) {
                list->append();
                list->fieldByName(QStringLiteral("ID")).setValue(Value(id));
                list->fieldByName(QStringLiteral("MC")).setValue(Value(mc));
                list->fieldByName(QStringLiteral("ZHID")).setValue(Value(list == &methodsList ? 1 : 0));
                list->post();
            }
        }
        // The environment is global, so a copy is kept for `TearDown` to put back.
        saved_ = documentEnvironment();
        DocumentEnvironment& env = documentEnvironment();
        // Any name ending in "zb" serves as the header, whether purchase or sales, and unknown
        // names give nullptr.
        env.dataSet = [this](const QString& name) -> ClientDataSet* {
            if (name.endsWith(QLatin1String("zb"))) return &header;
            if (name == "Cgfk" || name == "Xssk") return &lines;
            if (name == "Sfkfs") return &methodsList;
            if (name == "Zh") return &accounts;
            return nullptr;
        };
        env.context = [this](const QString&) { return context; };
        env.tableColumns = [](const QString&) { return std::vector<TableColumnSetting>{}; };
        // Each call hands out a fresh copy of the fixture's services, so changes the window makes
        // to its copy never reach `services`.
        env.services = [this] { return std::make_unique<FakeServices>(services); };
        // Records the picker key with the typed text, then answers with `pickResult`, which is
        // nullopt until a test sets it.
        env.pick = [this](const QString& key, const PickRequest& r) -> std::optional<PickResult> {
            picked << key + QLatin1Char(' ') + r.currentText;
            return pickResult;
        };
        // The previous provider is returned here and restored in `TearDown`.
        previousProvider_ = SetDocumentMethodsProvider([this] { return &methods; });
        messages.answer = MsgAnswer::Yes;
        source.open[7] = {item(101, "CS1", 100, 40), item(102, "CS2", 50, 0)};
        source.parties.push_back({9, QStringLiteral("K9"), QStringLiteral("客户九")});
        source.open[9] = {item(201, "XS1", 200, 150), item(202, "XS2", 100, 0)};
    }
    // The window is closed and deleted while the environment's lambdas still point at this
    // fixture's datasets; only after pending deletes run are the environment and provider
    // restored.
    void TearDown() override {
        if (window) {
            window->Close();
            delete window.data();
        }
        qz::testing::flushDeletes();
        documentEnvironment() = saved_;
        SetDocumentMethodsProvider(previousProvider_);
    }

    // The open mode is set before `RunCreate` reads it; tests use "I" for a new document and "V"
    // for viewing.
    template <class W>
    W& show(const char* mode) {
        auto* w = new W(nullptr, std::make_unique<SourceView>(source));
        window = w;
        w->FOpenMode = QLatin1String(mode);
        w->RunCreate();
        w->show();
        QApplication::processEvents();
        return *w;
    }
    // Saves a screenshot at a fixed 1000×560 window size.
    void grab(const char* file) {
        window->resize(1000, 560);
        QApplication::processEvents();
        EXPECT_TRUE(window->grab().save(QStringLiteral("/tmp/") + QLatin1String(file)));
    }
    // `setText` alone emits no `textEdited`, so it is emitted by hand, and the binding is
    // committed so the field changes at once, as a user's edit would.
    void type(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->setText(text);
        emit edit->textEdited(text);
        if (DataBinding* b = DataBinding::of(edit)) b->commit();
        QApplication::processEvents();
    }

    ClientDataSet methodsList{QStringLiteral("Sfkfs")}, accounts{QStringLiteral("Zh")};
    // The pointer becomes null if the window is deleted elsewhere, which `TearDown` checks.
    QPointer<TfrmSettlement> window;
    std::optional<PickResult> pickResult;
    QStringList picked;
    qz::testing::MessageCapture messages;
    DocumentEnvironment saved_;
    DocumentMethodsProvider previousProvider_;
};

// A new payment: the form's names and keys, no line insert or delete, a typed supplier brings his
// open receipts, and 付款(所有) leaves the hint showing the available and remaining amounts.
TEST_F(SettlementWindowTest, APaymentPaysTheTypedSuppliersReceiptsAndShowsWhatIsLeft) {
    TfrmCgfk& w = show<TfrmCgfk>("I");
    EXPECT_TRUE(WindowRegistry::global().contains("TfrmCgfk"));
    EXPECT_EQ(w.objectName(), "frmCgfk");
    EXPECT_EQ(w.Caption(), "采购付款单");
    EXPECT_EQ(w.btnPartyHelp->objectName(), "btnGysHelp");
    EXPECT_EQ(w.btnPartyHelp->toolTip(), "选择供应商");
    EXPECT_EQ(w.aZdfk->text(), "自动付款(所有)");
    EXPECT_EQ(w.aZdfk->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    EXPECT_EQ(w.aZdfkB->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    EXPECT_EQ(w.aCKGJD->text(), "查看购进单(&H)");
    EXPECT_EQ(w.btnPayAll->text(), "付款(所有)");
    EXPECT_EQ(w.btnPayCurrent->text(), "付款(当前)");
    EXPECT_EQ(w.labAfter->objectName(), "labFKHYE");
    EXPECT_FALSE(w.aInsert->isVisible());
    EXPECT_FALSE(w.pmnDelete->isVisible());
    EXPECT_EQ(w.DBComboBox2->currentText(), "应付款");
    // The supplier code edit; a known code fills the name edit and loads that supplier's two open
    // receipts.
    type(w.DBEdit2, QStringLiteral("G7"));
    EXPECT_EQ(w.DBEdit7->text(), "华东五金");
    ASSERT_EQ(lines.recordCount(), 2);
    type(w.DBEdit4, QStringLiteral("80"));
    w.aZdfk->trigger();
    EXPECT_EQ(column("JE"), (std::vector<double>{60, 20}));
    // No balance is scripted for supplier 7, so available is just the typed 80. Paying 60 + 20
    // leaves 0, and the balance shows 0.00.
    EXPECT_EQ(w.labKYZJE->text(), "80.00");
    EXPECT_EQ(w.labAfter->text(), "0.00");
    EXPECT_EQ(w.labJYJ->text(), "0.00");
    EXPECT_FALSE(w.pnlTs->isVisible());
    w.aTs->trigger();
    EXPECT_TRUE(w.pnlTs->isVisible());
    grab("cgfk.png");
    w.btnCloseTs->click();
    EXPECT_FALSE(w.pnlTs->isVisible());
    // An unknown code opens the picker with the typed text.
    pickResult = PickResult{QStringLiteral("8"), QStringLiteral("南方建材")};
    type(w.DBEdit2, QStringLiteral("G77"));
    EXPECT_EQ(picked, QStringList{"TfrmVendCust G77"});
    EXPECT_EQ(w.DBEdit2->text(), "G8");
    // A double click on the supplier's name opens the picker too.
    picked.clear();
    // The picker is opened with the current code text, now "G8".
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.DBEdit7, &twice);
    EXPECT_EQ(picked, QStringList{"TfrmVendCust G8"});
}

// The sales receipt: its own names, the customer card, and a 预收款 that cannot use the balance.
TEST_F(SettlementWindowTest, TheSalesReceiptIsThePaymentsTwinWithTheCustomersNames) {
    // With 120 typed and 使用结余款 ticked, available is 1234.5 + 120 = 1354.5, shown with a thousands
    // separator.
    source.balance[9] = 1234.5;
    TfrmXssk& w = show<TfrmXssk>("I");
    EXPECT_EQ(w.objectName(), "frmXssk");
    EXPECT_EQ(w.Caption(), "销售收款单");
    EXPECT_EQ(w.btnPartyHelp->objectName(), "btnKhHelp");
    EXPECT_EQ(w.labAfter->objectName(), "labSKHYE");
    EXPECT_EQ(w.aZdfkB->text(), "自动收款(当前销售单)");
    EXPECT_EQ(w.aKhXx->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    type(w.DBEdit2, QStringLiteral("K9"));
    type(w.DBEdit4, QStringLiteral("120"));
    w.DBCheckBox2->click();
    EXPECT_EQ(w.labJYJ->text(), "1,234.50");
    EXPECT_EQ(w.labKYZJE->text(), "1,354.50");
    grab("xssk.png");
    // `setCurrentIndex` does not emit `activated`, so the user's choice of 预收款 is emitted by hand.
    w.DBComboBox2->setCurrentIndex(1);
    emit w.DBComboBox2->activated(1);
    EXPECT_FALSE(w.DBCheckBox2->isEnabled()) << "a 预收款 could tick 使用结余款";
    EXPECT_FALSE(w.DBCheckBox2->isChecked());
    EXPECT_EQ(lines.recordCount(), 0);
    // Without the balance, available falls back to the typed 120.
    EXPECT_EQ(w.labKYZJE->text(), "120.00");
}

// Viewing a stored payment: the automatic payments, the type and the lines take no input.
TEST_F(SettlementWindowTest, AViewedPaymentTakesNoInput) {
    // A stored payment row; `mergeChangeLog` leaves it with no pending changes, as if loaded.
    header.append();
    header.fieldByName("ID").setValue(Value(5));
    header.fieldByName("DJBH").setAsString(QStringLiteral("CK2026120001"));
    header.fieldByName("GYSID").setValue(Value(7));
    header.fieldByName("FKLX").setValue(Value(1));
    header.fieldByName("aFKLX").setAsString(QStringLiteral("应付款"));
    header.fieldByName("JE").setValue(Value(60.0));
    header.post();
    header.mergeChangeLog();
    TfrmCgfk& w = show<TfrmCgfk>("V");
    EXPECT_FALSE(w.aZdfk->isEnabled());
    EXPECT_FALSE(w.aZdfkB->isEnabled());
    EXPECT_FALSE(w.DBComboBox2->isEnabled());
    // The check box counts as blocked whether it or its parent is disabled.
    EXPECT_FALSE(w.DBCheckBox2->isEnabled() && w.DBCheckBox2->parentWidget()->isEnabled());
    EXPECT_TRUE(w.DBGrid1->isReadOnly());
    // The action is disabled here, so the trigger must not reach a save.
    w.aZdfk->trigger();
    EXPECT_TRUE(methods.saves.empty());
}

}  // namespace
}  // namespace qz::client::testing
