// TfrmItemEdit: the goods editor. Code, category, unit, name and size (规格), prices, stock
// limits, stock kind and costing method, flags, remark, the company's named attributes and one
// picture. A new row's ID is drawn by the server; a picture chosen for a new row is stored once
// the row is saved; the minimum stock may not exceed the maximum. Opened by its form key (the goods
// picker does), the parameter "A" or "I" makes it add a row to the data module's Hp, or to
// FDataSource when the opener set it.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

#include "client/ui/ComEdit.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace qz::client {

class DBLookupComboBox;
class TProcBlobObj;

class TfrmItemEdit : public TfrmComEdit {
    Q_OBJECT
public:
    explicit TfrmItemEdit(QWidget* parent = nullptr);
    ~TfrmItemEdit() override;

    QLineEdit *RzDBButtonEdit1, *RzDBEdit_Name, *RzDBEdit_GG, *RzDBEdit_BARCODE, *DBEzjm;
    QToolButton* btnItemType;  // the category edit's button
    QComboBox* DW;
    QPushButton *ButtonNewUnit, *ButtonNewItem;
    QLineEdit *RzDBEdit_JJ, *RzDBEdit_JJJ, *RzDBEdit_JQJ, *RzDBEdit_JHY, *RzDBEdit_JVIP, *RzDBEdit_SX, *RzDBEdit_XX;
    DBLookupComboBox *RzDBLookupComboBox_HPHSFFID, *RzDBLookupComboBox_HPHSFSID;
    QCheckBox *RzDBCheckBox_ZT, *RzDBCheckBox_IsMaterial, *RzDBCheckBox_IsProduct;
    QPlainTextEdit* RzDBMemo_BZ;
    QWidget* TabSheet_HPSX;  // hidden: the attributes stand on RzPanel1
    QWidget* RzPanel1;
    QLabel* Image1;
    QPushButton *SpeedButton1, *SpeedButton2, *SpeedButton3;  // 上传, 清空, 放大

    // The picture chosen but not yet stored (a new row's); empty when none.
    QString FPictureFile;

    void FormCreate() override;
    void FormShow() override;
    void FormClose(CloseAction& action) override;
    void dsOnNewRecord(ClientDataSet& dataSet) override;
    void SetDuplicateValue() override;
    bool SaveRecord() override;  // the stock limits and the code first, the picture after
    void btnInsert_NewClick() override;

    void RzDBButtonEdit1ButtonClick();
    void RzDBEdit_IDExit();
    void RzDBEdit_NameExit();
    void ButtonNewUnitClick();
    void ButtonNewItemClick();
    void SpeedButton1Click();  // 上传
    void SpeedButton2Click();  // 清空
    void Image1DblClick();     // 放大

    // The picture file the user chose: shown, and stored at once for a saved row, else kept for
    // the save. False (after "不支持图片格式！") when it is no picture.
    bool LoadPictureFile(const QString& fileName);

    // The minimum stock exceeds the maximum, or another goods holds the code (after the message):
    // the save must not go on.
    bool StockLimitsRefused();
    bool CodeTaken();

    // Pickers and file choice; tests answer them themselves.
    virtual bool PickItemType(QString& key, QString& text);
    virtual QString ChoosePictureFile();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void RecordMoved() override;  // the picture of the record moved to

private:
    void buildAttributeEditors();
    QString currentId() const;
    void storePendingPicture(const QString& id);
    void showCurrentPicture();
    void clearPicture();

    std::unique_ptr<TProcBlobObj> FPicStore;
    QByteArray shownPicture_;
};

}  // namespace qz::client
