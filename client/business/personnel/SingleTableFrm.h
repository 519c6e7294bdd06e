// TSingleTableFrm "单表模板": the single-table window with its data grid and the date filter on
// the top panel (日期: from 至 to). It is given a table, a base SQL and a date field, reloads the
// grid when the date filter changes, numbers new rows and offers find, filter, print and export
// over the grid.
#pragma once

#include "client/business/personnel/SingleModelFrm.h"

class QCheckBox;
class QDateEdit;
class QLabel;

namespace qz::client {

class TSingleTableFrm : public TSingleModelFrm {
    Q_OBJECT
public:
    explicit TSingleTableFrm(QWidget* parent = nullptr);

    DBGrid* DBGrid1;
    QFrame* PanelTop;
    QWidget* DateRow;  // the date filter controls on the top panel
    QCheckBox* CheckBoxRQ;
    QDateEdit* dtpRqa;
    QLabel* labRqa;
    QDateEdit* dtpRqb;

    const QString& TableName() const { return FTableName; }
    const QString& DateFieldName() const { return FDateField; }
    const QString& BaseSQL() const { return FSQL; }
    // The command text the list is opened with now.
    QString CommandText() const;

    virtual void dtpRqaEnter() {}
    virtual void dtpRqaCloseUp();
    virtual void dtpRqaKeyDown(int key);
    virtual void CheckBoxRQClick();

    void FormShow() override;
    void OpenDataSet() override;

protected:
    DBGrid* Grid() const override { return DBGrid1; }
    bool eventFilter(QObject* watched, QEvent* event) override;

    QString FTableName;
    QString FDateField;
    QString FSQL;
};

}  // namespace qz::client
