// TFrm_Static_Month "年分析": quantities and amounts of one year per key and month, the year's
// total per key, for one of the variants of AnalysisSql.h (年销售量分析, 年采购量分析,
// 物品月领用分析, 人员月领用分析, 部门月领用分析) chosen by SetBillType. The sales and purchase
// variants offer the key as 分析内容 (goods, counterparty, salesman).
#pragma once

#include "client/business/reports/AnalysisSql.h"
#include "client/business/reports/RptModalUnit.h"

class QSpinBox;

namespace qz::client {

class TFrm_Static_Month : public TFrmRptModal {
    Q_OBJECT
public:
    explicit TFrm_Static_Month(QWidget* parent = nullptr);

    QLabel* Label4;       // "年    份："
    QSpinBox* edtYear;
    QLabel* Label3;       // "分析内容："
    QComboBox* ComboBox1;

    void SetBillType(const QString& value) override;
    void btnFindClick() override;
    void FormActivate() override;

    const YearlyVariant* Variant() const { return variant_; }
    const YearlyKey& Key() const;

private:
    void applyContent();

    const YearlyVariant* variant_ = nullptr;
};

}  // namespace qz::client
