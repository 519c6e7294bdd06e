// TfrmEmployeeEdit "员工信息": the employee card. The base page holds the employee's fields (code,
// name, mnemonic, department, personal, contract and leaving data) and the photo; four read-only
// pages show his training, rewards, transfers and appraisals.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "client/ui/ComEdit.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace qz::client {

class DBGrid;
class DBLookupComboBox;
class TProcBlobObj;

// One record page of the card: its caption, table and the message a double click shows.
struct EmployeeRecordPage {
    const char* caption;
    const char* table;
    const char* module;  // "请到【...】模块进行相关操作！"
    const char* gridName;
    std::vector<std::pair<const char*, const char*>> columns;  // field, title
};
const std::vector<EmployeeRecordPage>& EmployeeRecordPages();
// The query of a record page for the employee's code (quoted).
QString EmployeeRecordSql(const QString& table, const QString& code);

class TfrmEmployeeEdit : public TfrmComEdit {
    Q_OBJECT
public:
    explicit TfrmEmployeeEdit(QWidget* parent = nullptr);
    ~TfrmEmployeeEdit() override;

    QLineEdit *RzDBEdit_BH, *RzDBEdit_Name, *RzDBEdit_Zjm;
    QComboBox *XB, *LZLX;
    DBLookupComboBox* BMID;
    QToolButton* ButtonNewItem;  // "新增部门"
    QPlainTextEdit* GRJL;
    QCheckBox *HF, *YWYBZ, *LZ, *CB;
    QLabel* Image1;
    QPushButton *btnUpload, *btnClear, *btnZoom;
    std::vector<DBGrid*> RecordGrids;
    ClientDataSet* Tmp;

    // The control bound to a field (null when none).
    QWidget* Control(const QString& fieldName) const;

    void FormShow() override;
    bool SaveRecord() override;  // the photo chosen for a new employee goes with him
    void btnInsert_NewClick() override;
    void dsOnNewRecord(ClientDataSet& dataSet) override;
    void sDataChange(Field* field) override;
    void SetDuplicateValue() override;
    void RzDBEdit_NameExit();
    void ButtonNewItemClick();
    // Page 1 to 4: loads the page's records of the current employee.
    void RzPageClientChanging(int newIndex);
    void RecordGridDblClick(int page);

    // The photo: "上传" chooses a file (stored at once for a saved employee, after the save for a
    // new one), "清空" deletes it after asking, "放大" and a double click open it outside.
    void btnUploadClick();
    void btnClearClick();
    void Image1DblClick();
    // The photo file chosen for a new employee, stored once he is saved.
    QString FPictureFile;
    std::unique_ptr<TProcBlobObj> FBlob;
    // The file dialog of "上传"; tests answer it themselves.
    static std::function<QString(QWidget* owner)>& ChoosePictureFile();

    // The mnemonic of a name (the pinyin initials, GetMnemonicCode).
    static std::function<QString(const QString& name)>& MnemonicOf();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void RecordMoved() override;  // the photo of the employee moved to

private:
    bool RowIsStored() const;
    void LoadPhoto();
    void StorePendingPhoto();
    void LookupName(Field* key, const char* nameField, const char* table);
    std::vector<std::pair<QString, QWidget*>> controls_;
    bool nameExitConnected_ = false;
};

}  // namespace qz::client
