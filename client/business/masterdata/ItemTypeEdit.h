// TfrmItemTypeEdit "编辑商品类型": the name of a goods category, asked by the goods list's tree
// menu. Mode "I" adds a top-level category (its key drawn by the server), "E" renames the node.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace qz::client {

class TfrmItemTypeEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmItemTypeEdit(QWidget* parent = nullptr);

    QLineEdit* RzEdit_Name;
    QPushButton *btnOk_New, *btnCancel_New;

    QString FMode;  // "I" new, "E" rename
    QString FKey, FText;  // the node the menu was opened on

    // The edit shows the node's text in mode "E", nothing in mode "I".
    void FormShow();
    // Runs the statement of the mode and closes; false (the dialog stays) when the server refused.
    bool btnOk_NewClick();
};

}  // namespace qz::client
