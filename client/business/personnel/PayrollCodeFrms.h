// The payroll code windows on the single-table window: 计件工种 (TGz_GZongFrm, table Gz_GZong),
// 计件工序 (TGz_GXuFrm, Gz_GXu: name, unit, unit price and the trade it belongs to) and 计时工种
// (TGz_GongZFrm, Gz_GongZ: name, unit, unit price). The window router hands each its dataset,
// caption, table and SQL; the window then shows itself modally and is freed when it closes.
#pragma once

#include <QString>

#include <vector>

#include "client/business/personnel/SingleTableFrm_1.h"

class QLineEdit;
class QWidget;

namespace qz::client {

class DBLookupComboBox;

// What the three windows share: the set-up that shows the window modally, the hidden code edit,
// the focus on the name edit after 新增, and a row saved only with a name.
class TPayrollCodeFrm : public TSingleTableFrm_1 {
    Q_OBJECT
public:
    explicit TPayrollCodeFrm(QWidget* parent = nullptr);

    QLineEdit* RzDBEdit1;  // the name

    void ShowFrm_Rs_SingleForm_1(ClientDataSet* dataSet, const QString& caption, const QString& tableName,
                                 const QString& sqlText, const QString& spare, const QString& dateField) override;
    void acInsertExecute() override;
    void acSaveExecute() override;

protected:
    QLineEdit* AddEdit(const char* name, const QString& label, const QString& fieldName);
    QString nameLabel_;  // the name's label without its colon: "计件工种", "名称"
    // A chosen record the row must name (its key field not 0), with its control and label.
    struct RequiredChoice {
        QWidget* control;
        QString field, label;
    };
    std::vector<RequiredChoice> requiredChoices_;
};

class TGz_GZongFrm : public TPayrollCodeFrm {
    Q_OBJECT
public:
    explicit TGz_GZongFrm(QWidget* parent = nullptr);
};

class TGz_GXuFrm : public TPayrollCodeFrm {
    Q_OBJECT
public:
    explicit TGz_GXuFrm(QWidget* parent = nullptr);

    QLineEdit *RzDBEdit2, *RzDBEdit3;
    DBLookupComboBox* RzDBLookupComboBox1;  // the trade, from Gz_GZong of the data module (DS_GZong)

    void FormShow() override;
};

class TGz_GongZFrm : public TPayrollCodeFrm {
    Q_OBJECT
public:
    explicit TGz_GongZFrm(QWidget* parent = nullptr);

    QLineEdit *RzDBEdit2, *RzDBEdit3;
};

}  // namespace qz::client
