// TfrmSettlement: the window of a settlement document (the purchase payment TfrmCgfk and the
// sales receipt TfrmXssk), a thin view over the engine's model and SettlementBill: the party,
// payment type, method, account, amount and balance controls, the hint panel with the balance,
// available and remaining amounts, the explanation panel, and the automatic payments.
#pragma once

#include <memory>

#include "client/business/documents/ComDj.h"
#include "client/business/documents/SettlementBill.h"

class QCheckBox;
class QPushButton;

namespace qz::client {

class DBLookupComboBox;

class TfrmSettlement : public TfrmComDj {
    Q_OBJECT
public:
    // source null: the data module's.
    TfrmSettlement(const SettlementKind& kind, QWidget* parent = nullptr, std::unique_ptr<SettlementSource> source = nullptr);
    ~TfrmSettlement() override;

    QLineEdit *DBEdit2, *DBEdit7, *DBEdit6, *DBEdit3, *DBEdit4, *DBEdit12;
    QToolButton* btnPartyHelp;  // btnGysHelp or btnKhHelp
    DBLookupComboBox *DBLookupComboBox1, *DBLookupComboBox2;
    QComboBox* DBComboBox2;
    QCheckBox* DBCheckBox2;
    QFrame *pnlHint, *pnlTs;
    QLabel *labJYJ, *labKYZJE, *labAfter;  // labAfter: labFKHYE or labSKHYE
    QToolButton *SpeedButton1, *btnPayAll, *btnPayCurrent;
    QPushButton* btnCloseTs;
    QAction *aZdfk, *aZdfkB, *aCKGJD, *aTs;

    SettlementBill& bill() { return *bill_; }
    // The party picker (also opened by a code that names no party).
    void btnPartyHelpClick();
    void aTsExecute();

protected:
    DocumentSetup Setup() override;
    void BindHeaderControls(ClientDataSet& header) override;
    QAction* addToolAction(const char* name, const QString& caption, const QString& button, const QKeySequence& key);
    // A double click on the party's code, name or ticket opens the party picker.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showState();
    void buildHint();
    void buildExplanation();

    const SettlementKind& kind_;
    std::unique_ptr<SettlementSource> source_;
    std::unique_ptr<SettlementBill> bill_;
};

}  // namespace qz::client
