// TfrmYhckqkCk "银行存款/取款": the read-only card of one bank deposit or withdrawal (YHCKQK): date,
// handler, the accounts paid from and into, ticket, amount and remark. The opener sets FDepositID
// (or passes it as the window's parameter).
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

#include "client/ui/FrmRoot.h"

class QLabel;
class QPushButton;

namespace qz::client {

struct DepositRow {
    QString date, handler, fromAccount, toAccount, ticket, remark;
    double amount = 0;
};

// The statement of one deposit with its accounts' names.
QString DepositViewSql(std::int64_t id);
// The seven value texts, Label1 to Label7 (the amount as "#,0.00"); all empty without a row.
QStringList DepositViewTexts(const std::optional<DepositRow>& row);

class TfrmYhckqkCk : public TFrmRoot {
    Q_OBJECT
    Q_PROPERTY(qint64 FDepositID MEMBER FDepositID)  // set by the reports' drill-down
public:
    explicit TfrmYhckqkCk(QWidget* parent = nullptr);

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7;
    QPushButton* btnCloseTs;
    qint64 FDepositID = 0;
    // Reads the deposit; the default asks the server.
    std::function<std::optional<DepositRow>(std::int64_t id)> load;

    void FormShow() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void btnCloseTsClick();
};

}  // namespace qz::client
