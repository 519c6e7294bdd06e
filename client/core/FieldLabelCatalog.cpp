/*
 * Holds a fixed catalog of column captions, one entry per table and field (or per field for every
 * table, under the owner "*"), and looks them up by data set and field name. The table is indexed
 * once into a hash keyed by upper-cased "TABLE.FIELD", so lookups ignore letter case. A lookup
 * tries the data set's own name, then the table that data set stands for, then the "*" entries, so
 * a table-specific caption overrides the shared one. The catalog is read-only; all returned
 * pointers point into the static array and stay valid for the program's life.
 */
#include "client/core/FieldLabelCatalog.h"

#include <QHash>
#include <QString>

#include <algorithm>
#include <cctype>

namespace qz::client {

namespace {

// Readable names for the visibility flag, the fifth value of each entry.
constexpr bool kShow = true;
constexpr bool kHide = false;

// Each entry is owner table, field, caption, width, visibility flag and display format. An owner
// of "*" applies to any table that has no entry of its own for that field; for example "HP"/"BH"
// gives "货品编号" for goods, while other tables fall back to "*"/"BH", which gives "编号".
constexpr FieldLabelDef kFieldLabels[] = {
    // Columns that mean the same wherever they appear.
    {"*", "ID", "序号", 6, kShow, ""},
    {"*", "BH", "编号", 0, kShow, ""},
    {"*", "MC", "名称", 0, kShow, ""},
    {"*", "QC", "全称", 0, kShow, ""},
    {"*", "ZJM", "助记码", 0, kShow, ""},
    {"*", "BZ", "备注", 0, kShow, ""},
    {"*", "RQ", "日期", 10, kShow, ""},
    {"*", "DJBH", "单据编号", 0, kShow, ""},
    {"*", "JE", "金额", 12, kShow, "#,0.00"},
    {"*", "SL", "数量", 10, kShow, "#,0.###"},
    {"*", "DJ", "单价", 10, kShow, ""},
    {"*", "ZT", "非使用中", 8, kShow, ""},
    {"*", "uFlag", "状态", 6, kShow, ""},
    {"*", "CZY", "操作员", 0, kShow, ""},
    {"*", "JSR", "经办人", 0, kShow, ""},
    {"*", "LXR", "联系人", 0, kShow, ""},
    {"*", "DH", "电话", 0, kShow, ""},
    {"*", "CZ", "传真", 0, kShow, ""},
    {"*", "DZ", "地址", 0, kShow, ""},
    {"*", "YB", "邮编", 0, kShow, ""},
    {"*", "ParentCode", "上级代码", 0, kHide, ""},
    {"*", "ParentName", "上级", 0, kShow, ""},
    {"*", "bmmc", "部门", 0, kShow, ""},
    {"*", "S1", "备用文本1", 0, kHide, ""},
    {"*", "S2", "备用文本2", 0, kHide, ""},
    {"*", "F1", "备用数值1", 0, kHide, ""},
    {"*", "F2", "备用数值2", 0, kHide, ""},
    {"*", "F3", "备用数值3", 0, kHide, ""},
    {"*", "F4", "备用数值4", 0, kHide, ""},
    {"*", "F5", "备用数值5", 0, kHide, ""},
    {"*", "F6", "备用数值6", 0, kHide, ""},
    {"*", "ITMP", "变更次数", 0, kHide, ""},
    {"*", "V1", "备用文本V1", 0, kHide, ""},
    {"*", "V2", "备用文本V2", 0, kHide, ""},
    {"*", "V3", "备用文本V3", 0, kHide, ""},
    {"*", "V4", "备用文本V4", 0, kHide, ""},
    {"*", "V5", "备用文本V5", 0, kHide, ""},
    {"*", "SX1", "属性1", 0, kHide, ""},
    {"*", "SX2", "属性2", 0, kHide, ""},
    {"*", "SX3", "属性3", 0, kHide, ""},
    {"*", "SX4", "属性4", 0, kHide, ""},
    {"*", "SX5", "属性5", 0, kHide, ""},
    {"*", "SX6", "属性6", 0, kHide, ""},

    // Regions, departments, warehouses.
    {"DQ", "ID", "地区代码", 8, kShow, ""},
    {"DQ", "MC", "地区名称", 0, kShow, ""},
    {"DQ", "ParentCode", "上级地区代码", 0, kHide, ""},
    {"DQ", "ParentName", "上级地区", 0, kShow, ""},
    {"BM", "ID", "部门代码", 8, kShow, ""},
    {"BM", "MC", "部门名称", 0, kShow, ""},
    {"BM", "ParentCode", "上级部门代码", 0, kHide, ""},
    {"BM", "ParentName", "上级部门", 0, kShow, ""},
    {"BM", "JE", "金额", 12, kShow, "#,0.00"},
    {"CK", "ID", "序号", 6, kShow, ""},
    {"CK", "XH", "序号", 6, kHide, ""},
    {"CK", "MC", "名称", 0, kShow, ""},
    {"CK", "WZ", "位置", 0, kShow, ""},
    {"CK", "BZ", "说明", 0, kShow, ""},
    {"CK", "BMID", "所属部门", 0, kHide, ""},
    {"CK", "bmmc", "所属部门", 0, kShow, ""},

    // Customers and suppliers.
    {"KH", "MC", "简称", 0, kShow, ""},
    {"KH", "DQID", "所属地区", 0, kHide, ""},
    {"KH", "aDQMC", "所属地区", 0, kShow, ""},
    {"KH", "cDQMC", "所属地区", 0, kShow, ""},
    {"KH", "WZ", "网址", 0, kShow, ""},
    {"KH", "DY", "电子邮箱", 0, kShow, ""},
    {"KH", "KHYH", "开户银行", 0, kShow, ""},
    {"KH", "YHZH", "银行帐号", 0, kShow, ""},
    {"KH", "NSH", "纳税号", 0, kShow, ""},
    {"KH", "QCJE", "期初应收款", 12, kShow, "#,0.00"},
    {"KH", "YXJE", "预收金额", 12, kShow, "#,0.00"},
    {"KH", "QMJE", "应收金额", 12, kShow, "#,0.00"},
    {"KH", "XYED", "信用额度", 12, kShow, "#,0.00"},
    {"KH", "aSJJE", "实际欠款", 12, kShow, "#,0.00"},
    {"KH", "Laiy", "客户来源", 0, kShow, ""},
    {"KH", "Zhuangt", "客户状态", 0, kShow, ""},
    {"KH", "Xingy", "信用等级", 0, kShow, ""},
    {"KH", "dengji", "客户等级", 0, kShow, ""},
    {"KH", "PriceLevel", "价格等级", 0, kShow, ""},
    {"KH", "VIPName", "折扣等级", 0, kShow, ""},
    {"KH", "TypeID", "客户类型", 0, kHide, ""},
    {"KH", "LevelID", "客户级别", 0, kHide, ""},
    {"GYS", "MC", "简称", 0, kShow, ""},
    {"GYS", "DQID", "所属地区", 0, kHide, ""},
    {"GYS", "aDQMC", "所属地区", 0, kShow, ""},
    {"GYS", "WZ", "网址", 0, kShow, ""},
    {"GYS", "DY", "电子邮箱", 0, kShow, ""},
    {"GYS", "KHYH", "开户银行", 0, kShow, ""},
    {"GYS", "YHZH", "银行帐号", 0, kShow, ""},
    {"GYS", "NSH", "纳税号", 0, kShow, ""},
    {"GYS", "QCJE", "期初应付款", 12, kShow, "#,0.00"},
    {"GYS", "YXJE", "预付金额", 12, kShow, "#,0.00"},
    {"GYS", "QMJE", "应付金额", 12, kShow, "#,0.00"},
    {"GYS", "aSJJE", "实际欠款", 12, kShow, "#,0.00"},

    // Goods and their categories.
    {"HP", "BH", "货品编号", 0, kShow, ""},
    {"HP", "BARCODE", "条形码", 0, kShow, ""},
    {"HP", "PM", "货品名称", 0, kShow, ""},
    {"HP", "GG", "货品规格", 0, kShow, ""},
    {"HP", "DW", "计量单位", 6, kShow, ""},
    {"HP", "HPLBID", "货品类别代码", 0, kHide, ""},
    {"HP", "aHPLBMC", "货品类别", 0, kShow, ""},
    {"HP", "cHPLBMC", "货品类别", 0, kShow, ""},
    {"HP", "HPHSFFID", "存货类型", 0, kShow, ""},
    {"HP", "HPHSFSID", "成本核算", 0, kShow, ""},
    {"HP", "JJ", "采购价格", 10, kShow, ""},
    {"HP", "JJJ", "批发价格", 10, kShow, ""},
    {"HP", "JQJ", "零售价格", 10, kShow, ""},
    {"HP", "JHY", "会员价", 10, kShow, ""},
    {"HP", "JVIP", "VIP价", 10, kShow, ""},
    {"HP", "SX", "最低库存", 10, kShow, ""},
    {"HP", "XX", "最高库存", 10, kShow, ""},
    {"HP", "ZT", "停用标志", 8, kShow, ""},
    {"HP", "IsMaterial", "物料", 4, kShow, ""},
    {"HP", "IsProduct", "成品", 4, kShow, ""},
    {"HP", "HPSXID", "存货属性", 0, kHide, ""},
    {"HP", "InSL", "期初数量", 10, kHide, ""},
    {"HP", "CKID", "仓库代码", 0, kHide, ""},
    {"Pub_ItemType", "ItemType", "类型代码", 0, kShow, ""},
    {"Pub_ItemType", "TypeCode", "类型代码", 0, kShow, ""},
    {"Pub_ItemType", "TypeName", "类型名称", 0, kShow, ""},

    // Accounts and transfers between them.
    {"ZH", "MC", "帐户名称", 0, kShow, ""},
    {"ZH", "YHL", "类别", 0, kShow, ""},
    {"ZH", "aYHL", "类别", 0, kShow, ""},
    {"ZH", "KHYH", "开户银行", 0, kShow, ""},
    {"ZH", "YHZH", "银行帐号", 0, kShow, ""},
    {"ZH", "QCJE", "期初余额", 12, kShow, "#,0.00"},
    {"ZH", "QMJE", "余额", 12, kShow, "#,0.00"},
    {"YHCKQK", "ZCZHID", "转出帐户", 0, kShow, ""},
    {"YHCKQK", "ZRZHID", "转入帐户", 0, kShow, ""},
    {"YHCKQK", "PH", "票号", 0, kShow, ""},

    // Employees.
    {"YG", "XM", "姓名", 0, kShow, ""},
    {"YG", "XB", "性别", 4, kShow, ""},
    {"YG", "BMID", "部门代码", 0, kHide, ""},
    {"YG", "cBMMC", "部门", 0, kShow, ""},
    {"YG", "ZW", "职务", 0, kShow, ""},
    {"YG", "CSRQ", "出生日期", 10, kShow, ""},
    {"YG", "XL", "学历", 0, kShow, ""},
    {"YG", "XLLB", "学历类别", 0, kShow, ""},
    {"YG", "XUEXIAO", "毕业院校", 0, kShow, ""},
    {"YG", "ZUANYE", "专业", 0, kShow, ""},
    {"YG", "BYRQ", "毕业时间", 10, kShow, ""},
    {"YG", "MZ", "民族", 0, kShow, ""},
    {"YG", "JG", "籍贯", 0, kShow, ""},
    {"YG", "ZZ", "现居住地", 0, kShow, ""},
    {"YG", "SFZCODE", "身份证号", 0, kShow, ""},
    {"YG", "ZZMM", "政治面貌", 0, kShow, ""},
    {"YG", "LAIYUAN", "录用来源", 0, kShow, ""},
    {"YG", "RZRQ", "入职日期", 10, kShow, ""},
    {"YG", "ZZRQ", "转正日期", 10, kShow, ""},
    {"YG", "QDRQ", "合同签订", 10, kShow, ""},
    {"YG", "HTDQSJ", "合同到期", 10, kShow, ""},
    {"YG", "GZKH", "工资卡号", 0, kShow, ""},
    {"YG", "JBGZ", "基本工资", 10, kShow, "#,0.00"},
    {"YG", "LXDH", "联系电话", 0, kShow, ""},
    {"YG", "PYXS", "座机号", 0, kShow, ""},
    {"YG", "MOVEPHONE", "手机", 0, kShow, ""},
    {"YG", "GJJ", "手机短号", 0, kShow, ""},
    {"YG", "S1", "助记码", 0, kShow, ""},
    {"YG", "S2", "电子邮件", 0, kShow, ""},
    {"YG", "YBH", "医保号", 0, kShow, ""},
    {"YG", "SBH", "社保号", 0, kShow, ""},
    {"YG", "DAH", "员工档案号", 0, kShow, ""},
    {"YG", "DWGL", "本单位工龄", 0, kShow, ""},
    {"YG", "GL", "工龄", 0, kShow, ""},
    {"YG", "HF", "已参保", 0, kShow, ""},
    {"YG", "YWYBZ", "业务员", 0, kShow, ""},
    {"YG", "LZ", "已离职", 0, kShow, ""},
    {"YG", "LZRQ", "离职日期", 10, kShow, ""},
    {"YG", "LZLX", "离职类型", 0, kShow, ""},
    {"YG", "LZYY", "离职原因", 0, kShow, ""},
    {"YG", "CB", "已婚", 0, kShow, ""},
    {"YG", "GRJL", "个人简历", 0, kShow, ""},
    {"YG", "BP", "传呼机号", 0, kShow, ""},
    {"YG", "JSFF", "工资计算方法", 0, kShow, ""},
    {"YG", "YGLBID", "员工类别代码", 0, kHide, ""},
    {"YG", "DACODE", "档案编码", 0, kHide, ""},
    {"YG", "HTQX", "合同期限", 0, kHide, ""},
    {"YG", "YGIMAGE", "照片", 0, kHide, ""},
    {"YG", "aBMMC", "部门", 0, kShow, ""},
    {"YG", "JSZC", "技术职称", 0, kShow, ""},
    {"YG", "aYGLBMC", "员工类别", 0, kShow, ""},
    {"YG", "cYGLBMC", "员工类别", 0, kShow, ""},
    {"YG", "aJSFF", "工资计算方法", 0, kShow, ""},
    {"YG", "aYWYBZ", "业务员", 0, kShow, ""},
    {"YG", "aLZ", "已离职", 0, kShow, ""},
};

// Pairs a data set name with the table whose catalog entries it should use.
struct DataSetTable {
    std::string_view dataSet, table;
};
// Data set names not listed here are treated as table names themselves by tableOfDataSet.
// "SrzclbHelp" maps to "SRZCLB", which has no entries of its own, so its fields resolve only
// through the "*" entries.
constexpr DataSetTable kDataSetTables[] = {
    {"KhHelp", "KH"}, {"GysHelp", "GYS"}, {"HpHelp", "HP"}, {"SrzclbHelp", "SRZCLB"},
};

// Builds the hash key as upper-cased table, a dot, then upper-cased field, e.g. ("uFlag" under
// "*") becomes "*.UFLAG". The explicit size is passed because a string_view need not be
// null-terminated.
QString key(std::string_view table, std::string_view field) {
    return QString::fromUtf8(table.data(), qsizetype(table.size())).toUpper() + QLatin1Char('.') +
           QString::fromUtf8(field.data(), qsizetype(field.size())).toUpper();
}

// Built on first call by a function-local static, which C++ initializes once even with concurrent
// callers; later calls return the same hash.
const QHash<QString, const FieldLabelDef*>& index() {
    static const QHash<QString, const FieldLabelDef*> byKey = [] {
        QHash<QString, const FieldLabelDef*> h;
        // QHash::insert replaces an existing value, so if two entries ever shared a key, the later
        // one in the array would win. Pointers are taken to the array elements themselves, not to
        // copies.
        for (const FieldLabelDef& def : kFieldLabels) h.insert(key(def.table, def.field), &def);
        return h;
    }();
    return byKey;
}

// Case-insensitive comparison of two ASCII names; lengths must match first, so "HpHelp" equals
// "HPHELP" but not "HpHelp2".
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

// Exposes the whole catalog in declaration order, including the "*" entries and entries that share
// a caption.
std::span<const FieldLabelDef> fieldLabels() { return kFieldLabels; }

// Linear scan, which is enough for four pairs; the comparison ignores letter case, so "hphelp"
// gives "HP".
std::string_view tableOfDataSet(std::string_view dataSet) {
    for (const DataSetTable& t : kDataSetTables)
        if (sameName(t.dataSet, dataSet)) return t.table;
    // An unknown name is returned as given, so a caller may pass a table name such as "YG"
    // directly.
    return dataSet;
}

// Returns null when no owner has the field. Example: ("HpHelp", "bz") tries "HPHELP.BZ" and
// "HP.BZ", finds neither, then finds "*.BZ" and returns the entry captioned "备注".
const FieldLabelDef* findFieldLabel(std::string_view dataSet, std::string_view field) {
    const auto& h = index();
    // The order matters: the first hit wins, so an entry listed under the data set's own name
    // beats the mapped table's entry, which beats the shared "*" entry. When the data set is not
    // in kDataSetTables, the second try repeats the first key and simply misses again.
    for (std::string_view owner : {dataSet, tableOfDataSet(dataSet), std::string_view("*")})
        if (const FieldLabelDef* def = h.value(key(owner, field))) return def;
    // Reached only when none of the three keys is in the index.
    return nullptr;
}

}  // namespace qz::client
