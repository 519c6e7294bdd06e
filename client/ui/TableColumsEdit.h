// The column settings of a document grid, "格式" (TfrmTableColumnsEdit): the layout's rows of
// TableColumns in an editable grid (position, title, width, shown, printed) over
// TableColumnsModel, with 保存, 取消 and 恢复. Only SYS opens it (ShowTableColumnsEdit).
#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "client/ui/FrmRoot.h"
#include "client/ui/TableColumnsModel.h"

namespace qz::client {

class ClientDataSet;
class DBGrid;

class TfrmTableColumnsEdit : public TFrmRoot {
    Q_OBJECT
public:
    // tableColumns: the data module's TableColumns (sTableColumns shows it).
    TfrmTableColumnsEdit(ClientDataSet& tableColumns, QWidget* parent = nullptr);

    QString FCaption = QStringLiteral("格式");
    QString FLayoutName;
    DBGrid* FGrid = nullptr;

    DBGrid* GridPX() const { return gridPX_; }
    TableColumnsModel* model() const { return model_.get(); }

    void FormShow() override;
    void FormClose(CloseAction& action) override;

    void btnOk_NewClick();
    void btnCancel_NewClick();
    void btnHuifClick();

private:
    ClientDataSet& ds_;
    std::unique_ptr<TableColumnsModel> model_;
    DBGrid* gridPX_;
    bool saved_ = false;
};

// The format action of a document: SYS opens the editor modally on the layout and the grid; any
// other user gets "只有SYS用户才有权限设置格式！". How the window is shown can be replaced.
bool ShowTableColumnsEdit(const QString& layoutName, DBGrid* grid, ClientDataSet& tableColumns);
using TableColumnsRunner = std::function<int(TfrmTableColumnsEdit&)>;
TableColumnsRunner& tableColumnsRunner();

}  // namespace qz::client
