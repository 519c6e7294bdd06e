// TdlgProgress: the shared progress dialog "请稍候..." with a cancel button. The caller creates it,
// sets the bar's range, steps the bar, writes MessageText, polls Tag (1: the user pressed cancel)
// and frees it. Cancel closes the dialog only while Closable is true.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace qz::client {

class TdlgProgress : public QDialog {
    Q_OBJECT
public:
    explicit TdlgProgress(QWidget* parent = nullptr);
    ~TdlgProgress() override;

    QLabel* MessageText;
    QProgressBar* ProgressBar;
    QPushButton* btnCancel;

    int Tag = 0;
    bool Closable = false;
    int Step = 1;

    // The bar moves on by Step; past its maximum it starts again at its minimum.
    void StepIt();

    void FormShow();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

// The dialog while it exists (the caller sets it; the dialog clears it when freed).
extern TdlgProgress* dlgProgress;

}  // namespace qz::client
