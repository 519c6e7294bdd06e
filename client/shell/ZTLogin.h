// TfrmZTLogin: the account-set window of start-up. Its creation connects Data.cn to the server and
// reads the account list (provider dspAccounts); the user picks a set, which becomes the context's
// CurAccountNo and CurAccountName and is remembered as SysConfig.ini [login] ztcode.
// TAccountSetChoice is the window's logic without the window.
#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "client/dataset/ClientDataSet.h"
#include "client/ui/FrmRoot.h"

class QPushButton;

namespace qz::client {

class DBGrid;
class TData;
class TNetCardInfo;

// The self-update check that confirming a set runs: true when it started an update (the program
// then ends). The self-update plugs its check in here; until then the check answers "no update".
using NewVersionCheck = std::function<bool(QWidget* owner)>;
// Answers the previous check; an empty check restores the default.
NewVersionCheck SetNewVersionCheck(NewVersionCheck check);
bool RunNewVersionCheck(QWidget* owner);

class TAccountSetChoice {
public:
    TAccountSetChoice(TNetCardInfo& context, TData& data);

    ClientDataSet cdsAccounts;  // on Data.cn, provider dspAccounts

    // Creation: connects (ConnectServer) and opens the list; false when that failed (the user was
    // told why).
    bool Connect();
    // Showing: the row of the remembered ztcode, or the first row when none is remembered; a
    // remembered set that is gone leaves the cursor on the first row.
    void GoToRemembered();
    // OK: runs the update check, then takes the current row (empty texts for an empty list) as
    // the chosen set and remembers it. Answers whether an update was started.
    bool Confirm(QWidget* owner = nullptr);

private:
    TNetCardInfo& context_;
    TData& data_;
};

class TfrmZTLogin : public TFrmRoot {
    Q_OBJECT
public:
    TfrmZTLogin(TNetCardInfo& context, TData& data, QWidget* parent = nullptr);

    DBGrid* DBGrid1;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    TAccountSetChoice& Choice() { return choice_; }
    // Set by a creation that connected; start-up shows the window only then.
    bool Ready() const { return ready_; }
    bool UpdateStarted() const { return updateStarted_; }

    void FormCreate() override;
    void FormShow() override;
    void btnOkClick();

private:
    TAccountSetChoice choice_;
    bool ready_ = false;
    bool updateStarted_ = false;
};

}  // namespace qz::client
