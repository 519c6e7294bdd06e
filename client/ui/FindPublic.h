// The find dialog "万能查找" (TfrmFindPublic), a thin view over FindModel, and ShowFind, which
// list and tree windows call from their find action (查找, Ctrl+R).
#pragma once

#include <QString>

#include <functional>

#include "client/ui/FindModel.h"
#include "client/ui/FrmRoot.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace qz::client {

class ClientDataSet;
class DBGrid;

class TfrmFindPublic : public TFrmRoot {
    Q_OBJECT
public:
    TfrmFindPublic(FindModel& model, QWidget* parent = nullptr);

    FindModel& model() { return model_; }

    void btOkClick();       // search with the chosen direction, close when found
    void btReplaceClick();  // search from the row after the current one, stay open

    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void FormClose(CloseAction& action) override { action = CloseAction::caHide; }

private:
    void takeEditors();

    FindModel& model_;
    QLineEdit* edtName_;
    QComboBox* edtCaption_;
    QComboBox* edtField_;
    QComboBox* edtDirection_;
    QCheckBox* chkUpCase_;
    QCheckBox* checkAll_;
};

// Shows the find dialog on the grid's dataset with the text and column given and hands the last
// ones back. How it is shown can be replaced (tests drive the dialog in its place).
void ShowFind(DBGrid* grid, ClientDataSet* dataSet, QString& text, int& columnIndex);
using FindRunner = std::function<void(TfrmFindPublic&)>;
FindRunner& findRunner();

}  // namespace qz::client
