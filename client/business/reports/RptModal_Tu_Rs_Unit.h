// TFrmRptModal_Tu_Rs "员工信息分析图表": the head count of all employees by department, sex,
// nationality, position, speciality or marital status, as a chart and a table. Opened from its
// menu item it draws the head count per department at once.
#pragma once

#include "client/business/reports/ChartReport.h"

namespace qz::client {

class TFrmRptModal_Tu_Rs : public TFrmChartReport {
    Q_OBJECT
public:
    explicit TFrmRptModal_Tu_Rs(QWidget* parent = nullptr);

    // Chart type, dimension and caption (also the value title); the search runs at once.
    Q_INVOKABLE void SetUp(const QString& series, const QString& dimension, const QString& caption);

    void FormShow() override;

protected:
    QString BuildChartSQL() const override;
    QString DimensionOfItem(const QString& item) const override;
    QString ValueFormat() const override { return QStringLiteral("0"); }

private:
    bool ran_ = false;
};

}  // namespace qz::client
