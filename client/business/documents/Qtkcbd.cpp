/*
 * Provides the "other stock change" document (QTKCBDZB header, QTKCBD lines) and its form. The
 * config and traits functions describe the tables, required fields and pricing. The hooks keep the
 * header's display fields in step as the warehouse or change type is edited, and they refuse a
 * save that has no type. The change-type lookup reads the "Qtkcbdlx" dataset of the document
 * environment, and the form binds its combo to that same dataset.
 */
#include "client/business/documents/Qtkcbd.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "client/business/documents/DocumentEnvironment.h"
#include "client/core/ComFun.h"
#include "client/dataset/ClientDataSet.h"
#include "client/ui/DBGrid.h"
#include "client/ui/DBGridColumn.h"
#include "client/ui/DBLookupComboBox.h"
#include "client/ui/WindowRegistry.h"

namespace qz::client {

namespace {

// Registers the form under the key "TfrmQtkcbd" in the window registry at static initialisation.
const bool registered = WindowRegistry::add<TfrmQtkcbd>(QStringLiteral("TfrmQtkcbd"));

ClientDataSet* changeTypes() {
    const DocumentEnvironment& env = documentEnvironment();
    // Null when the environment offers no dataset accessor or no dataset with this name. Both
    // callers check for null.
    return env.dataSet ? env.dataSet(QStringLiteral("Qtkcbdlx")) : nullptr;
}

}  // namespace

DocumentConfig OtherStockChangeConfig() {
    DocumentConfig c;
    c.headerTable = QStringLiteral("QTKCBDZB");
    c.lineTable = QStringLiteral("QTKCBD");
    c.objectName = QStringLiteral("mnuQtkcbd");
    c.formName = QStringLiteral("frmQtkcbd");
    c.caption = QStringLiteral("其它库存变动单");
    // Pairs are separated by ";" and each pair is written as "a,b". Note that the header ID is
    // paired with the line's ZBID.
    c.copyPairs = DocumentConfig::ParseCopyPairs(QStringLiteral("ID,ZBID; RQ,RQ; CKID,CKID; CRLX,CRLX"));
    // The trailing ";" and the missing space before QTKCBDLXID are left to ParseFieldList to
    // handle.
    c.requiredFields = DocumentConfig::ParseFieldList(QStringLiteral("DJBH; RQ; CKID;QTKCBDLXID;"));
    c.keyFields = {QStringLiteral("aBH")};
    c.itemCodeField = QStringLiteral("aBH");
    c.lineNoField = QStringLiteral("HH");
    c.posted = true;
    // %1 marks where the header's ID goes in "ZBID = %1". Lines come in HH order, and the goods
    // columns are joined from HP.
    c.lineSelect = QStringLiteral(
        " select M.*,  H.BH as aBH, H.PM as aPM, H.DW as aDW, H.GG as aGG ,H.HPHSFSID from QTKCBD M, HP H where "
        "M.HPID=H.ID AND ZBID = %1  order by M.HH");
    return c;
}

DocumentTraits OtherStockChangeTraits() {
    DocumentTraits t;
    t.pricing = PricingRule::Purchase;
    t.pickerFilter = GoodsPickerFilter::Any;
    return t;
}

StockChangeTypes DataModuleStockChangeTypes() {
    return [](std::int64_t id) -> std::optional<StockChangeType> {
        ClientDataSet* types = changeTypes();
        // Gives no type when the dataset is missing or closed, or when it lacks ID, MC or RKL, so
        // the header then shows an empty type name.
        if (!types || !types->active()) return std::nullopt;
        const Field* key = types->findField(QStringLiteral("ID"));
        const Field* name = types->findField(QStringLiteral("MC"));
        const Field* rkl = types->findField(QStringLiteral("RKL"));
        if (!key || !name || !rkl) return std::nullopt;
        // Every row is fetched before the scan, so an ID beyond the first loaded batch is still
        // found. The scan is linear and returns the first row with that ID.
        types->fetchAll();
        for (int row = 0; row < types->visibleRowCount(); ++row)
            if (types->valueAt(row, key->index()).asInteger() == id)
                return StockChangeType{QString::fromStdString(types->valueAt(row, name->index()).asText()),
                                       types->valueAt(row, rkl->index()).asBoolean()};
        return std::nullopt;
    };
}

// --- OtherStockChangeHooks ---

void OtherStockChangeHooks::HeaderFieldChanged(DocumentModel& m, Field& field) {
    ClientDataSet& header = m.header();
    // Only edits of the header react. Changes made while loading or browsing leave the display
    // fields untouched.
    if (header.state() != DataSetState::Edit && header.state() != DataSetState::Insert) return;
    const QString name = field.fieldName().toUpper();
    if (name == QLatin1String("CKID")) {
        // The warehouse name comes from names_ for the new CKID and is written into aCKMC.
        SetFieldText(header, QStringLiteral("aCKMC"), names_(field.asInteger()));
        return;
    }
    if (name != QLatin1String("QTKCBDLXID")) return;
    // A cleared type skips the lookup and blanks aQTKCBDLXMC, while CRLX and aCRLX keep their old
    // values.
    const std::optional<StockChangeType> type = field.isNull() ? std::nullopt : types_(field.asInteger());
    SetFieldText(header, QStringLiteral("aQTKCBDLXMC"), type ? type->name : QString());
    // A type that is not found, or has an empty name, leaves the stock direction unchanged.
    if (!type || type->name.isEmpty()) return;
    // An inbound (RKL) type sets CRLX to 2 and aCRLX to "入库类". An outbound type sets 1 and "出库类".
    if (Field* crlx = header.findField(QStringLiteral("CRLX"))) crlx->setValue(Value(type->inbound ? 2 : 1));
    SetFieldText(header, QStringLiteral("aCRLX"), type->inbound ? QStringLiteral("入库类") : QStringLiteral("出库类"));
}

bool OtherStockChangeHooks::BeforeSave(DocumentModel& m) {
    const Field* type = m.header().findField(QStringLiteral("QTKCBDLXID"));
    // Null and 0 both count as no type, so an ID of 0 is refused as if the field were empty.
    if (type && !type->isNull() && type->asInteger() != 0) return true;
    m.prompts().Tell(QStringLiteral("库存变动类型不能为空！"));
    m.prompts().FocusField(QStringLiteral("QTKCBDLXID"));
    // Returning false refuses the save after the user has been told why and the type field has
    // been focused.
    return false;
}

// --- TfrmQtkcbd ---

TfrmQtkcbd::TfrmQtkcbd(QWidget* parent) : TfrmComDj(parent), hooks_(std::make_unique<OtherStockChangeHooks>()) {
    setObjectName(QStringLiteral("frmQtkcbd"));
    SetCaption(QStringLiteral("其它库存变动单"));
    Label1->setText(Caption());

    // The two lookups and the display field take positions 0,0, 0,1 and 0,2, and the remark edit
    // below takes 1,0.
    RzDBLookupComboBox1 = AddHeaderLookup(*this, "RzDBLookupComboBox1", QStringLiteral("变动仓库："), QStringLiteral("CKID"), 0, 0);
    RzDBLookupComboBox2 =
        AddHeaderLookup(*this, "RzDBLookupComboBox2", QStringLiteral("库存变动类型："), QStringLiteral("QTKCBDLXID"), 0, 1);
    DBEdit5 = AddHeaderDisplay(*this, "DBEdit5", QStringLiteral("出入仓库类型："), QStringLiteral("aCRLX"), 0, 2);
    DBEdit2 = AddHeaderEdit("DBEdit2", QStringLiteral("备注："), QStringLiteral("XGXX"), 1, 0);

    struct Col {
        const char* field;
        const char* title;
        int width;
    };
    // Columns are added in this order, so their indexes run 0 for aBH through 7 for THSL.
    for (const Col& c : {Col{"aBH", "货品编号", 150}, Col{"aPM", "货品名称", 190}, Col{"aGG", "规格", 80},
                         Col{"aDW", "单位", 50}, Col{"SL", "数量", 90}, Col{"DJ", "单价", 90}, Col{"cJE", "金额", 100},
                         Col{"THSL", "退还数量", 90}})
        DBGrid1->addColumn(QLatin1String(c.field), QString::fromUtf8(c.title), c.width);
    // Index 6 is cJE, the amount, which cannot be typed in.
    DBGrid1->column(6).setReadOnly(true);
    // Index 7 is THSL, the returned quantity, which is hidden.
    DBGrid1->column(7).setVisible(false);
}

TfrmQtkcbd::~TfrmQtkcbd() {
    // The model, if one exists, is closed before the members are destroyed, while hooks_ still
    // exists.
    if (model()) model()->close();
}

DocumentSetup TfrmQtkcbd::Setup() {
    // The hooks stay owned by hooks_, so they live exactly as long as the form that hands out this
    // pointer.
    return {OtherStockChangeConfig(), OtherStockChangeTraits(), QStringLiteral("Qtkcbdzb"), QStringLiteral("Qtkcbd"),
            hooks_.get()};
}

void TfrmQtkcbd::BindHeaderControls(ClientDataSet& header) {
    // Types and warehouses added since the last opening are offered.
    BindWarehouseCombo(*RzDBLookupComboBox1, header, QStringLiteral("CKID"), true);
    if (ClientDataSet* types = changeTypes()) {
        // The list is opened before it becomes the combo's source, so the combo offers the current
        // types.
        OpenLookupList(*types, true);
        RzDBLookupComboBox2->setListSource(types, QStringLiteral("ID"), QStringLiteral("MC"));
    }
    // The combo is bound to QTKCBDLXID even when the types dataset is missing, in which case it
    // has no list to choose from.
    RzDBLookupComboBox2->bind(&header, QStringLiteral("QTKCBDLXID"));
    ShowHeaderField(*DBEdit5, header, QStringLiteral("aCRLX"));
}

}  // namespace qz::client
