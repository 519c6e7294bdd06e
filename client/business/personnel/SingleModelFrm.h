// TSingleModelFrm "SingleModelFrm": the base of the windows that edit the rows of one dataset of
// the data module in place. A toolbar of record actions (前条, 后条, 新增, 修改, 删除, 保存, 取消,
// 查找, 过滤, 打印, 数据导出, 返回) over the dataset of its data source dsMast; while shown the
// window has borrowed the dataset's after-post, after-cancel and new-record handlers and puts
// them back when it closes.
#pragma once

#include <QPointer>

#include <vector>

#include "client/business/personnel/SingleTableModel.h"
#include "client/core/DataSetEventSave.h"
#include "client/ui/FrmRoot.h"

class QAction;
class QFrame;
class QToolButton;

namespace qz::client {

class ClientDataSet;
class DBGrid;
class Field;
class GridExportMenu;

class TSingleModelFrm : public TFrmRoot {
    Q_OBJECT
public:
    explicit TSingleModelFrm(QWidget* parent = nullptr);
    ~TSingleModelFrm() override;

    QWidget* ControlBar1;
    QFrame* ToolBar1;
    QAction *acPrior, *acNext, *acInsert, *acModify, *acDelete, *acSave, *asCancelDS, *acSearch, *acAll, *acPrint,
        *acReturn, *aSelectExit;
    QToolButton *btnPrior, *btnNext, *btnInsert, *btnModify, *btnDelete, *btnSave, *btnCancel, *btnSearch, *btnAll,
        *btnPrint, *btnExcel, *btnReturn;
    QFrame *sepRecord, *sepSave, *sepFind, *sepExport, *sepReturn;
    GridExportMenu* PopOut = nullptr;  // made by the subclass that has the grid

    // dsMast: the edited dataset.
    ClientDataSet* dsMast() const { return records_.DataSet(); }
    void SetDsMast(ClientDataSet* dataSet);
    SingleTableRecords& Records() { return records_; }
    const SingleActionStates& ActionStates() const { return states_; }

    virtual void ZbAfterPost(ClientDataSet& dataSet);
    virtual void ZbAfterCancel(ClientDataSet& dataSet);
    virtual void ZbNewRecord(ClientDataSet&) {}
    virtual void OpenDataSet();
    virtual void sMxDataChange(Field* field);

    virtual void acPriorExecute();
    virtual void acNextExecute();
    virtual void acInsertExecute();
    virtual void acModifyExecute();
    virtual void acDeleteExecute();
    virtual void acSaveExecute();
    virtual void asCancelDSExecute();
    virtual void acSearchExecute();
    virtual void acAllExecute();
    virtual void acPrintExecute();
    virtual void acReturnExecute();
    virtual void pmnExcelClick();

    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose(CloseAction& action) override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    // The grid that find, filter, print and export work on; none in this base.
    virtual DBGrid* Grid() const { return nullptr; }
    void ApplyStates();
    void SetStates(const SingleActionStates& states);
    SingleActionStates states_;

private:
    QAction* makeAction(const char* name, const QString& text, const QKeySequence& key, void (TSingleModelFrm::*handler)());
    QToolButton* makeButton(const char* name, QAction* action, const char* icon);
    QFrame* addSeparator();
    void Borrow();
    void GiveBack();

    SingleTableRecords records_;
    TDataSetEventSave eventSave_;
    QPointer<ClientDataSet> borrowed_;
    std::vector<QMetaObject::Connection> dataChange_;
};

}  // namespace qz::client
