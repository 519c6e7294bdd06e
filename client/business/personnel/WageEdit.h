// The wage row editors: TfrmGZ_JJGZEdit (piece work, table Gz_JJGZ: the operation and the
// quantity) and TfrmGZ_JSGZEdit (time work, Gz_JSGZ: the trade and the hours). Both edit the
// current row of the wage module's list; the employee comes from the employee list in picker
// mode, and choosing an operation or trade copies its unit price (time work also its unit) into
// the row, so that later price changes leave stored rows alone. 合计 is quantity × price +
// overtime pay, computed by the data module.
#pragma once

#include "client/ui/ComEdit.h"

class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace qz::client {

class DBLookupComboBox;

// What tells the two editors apart.
struct WageKind {
    const char* objectName;     // "frmGZ_JJGZEdit"
    const char* caption;        // "计件工资"
    const char* itemLabel;      // "计件工序："
    const char* quantityLabel;  // "数    量："
    const char* itemDataSet;    // the data module's list of operations or trades: "Gz_GXu"
    const char* itemTable;      // where the price is read: "Gz_GXu"
    bool copiesUnit;            // time work: the trade's unit goes into S1
};
extern const WageKind kPieceWork;
extern const WageKind kTimeWork;

// The query of the unit price and name (and unit) of the chosen operation or trade; empty when the
// value is not a number.
QString WagePriceSql(const WageKind& kind, const QString& itemID);

class TWageEdit : public TfrmComEdit {
    Q_OBJECT
public:
    TWageEdit(const WageKind& kind, QWidget* parent);

    const WageKind& Kind() const { return kind_; }

    QLineEdit* RzDBEdit_RQ;
    QLineEdit* RzDBButtonEdit1;  // F_Code, the code of the employee F_empID
    QToolButton* RzDBButtonEdit1Button;
    QLineEdit* RzDBEdit_YGName;
    DBLookupComboBox* RzDBLookupComboBox1;
    QLineEdit *RzDBEdit_DJ, *RzDBEdit_SL, *RzDBEdit_JBGZ, *RzDBEdit_JE;
    QPlainTextEdit* RzDBMemo1;

    void FormShow() override;
    void dsOnNewRecord(ClientDataSet& dataSet) override;
    void sDataChange(Field* field) override;
    virtual void RzDBButtonEdit1ButtonClick();

private:
    const WageKind& kind_;
};

class TfrmGZ_JJGZEdit : public TWageEdit {
    Q_OBJECT
public:
    explicit TfrmGZ_JJGZEdit(QWidget* parent = nullptr) : TWageEdit(kPieceWork, parent) {}
};

class TfrmGZ_JSGZEdit : public TWageEdit {
    Q_OBJECT
public:
    explicit TfrmGZ_JSGZEdit(QWidget* parent = nullptr) : TWageEdit(kTimeWork, parent) {}
};

}  // namespace qz::client
