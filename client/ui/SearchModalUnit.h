// TSearchModalFrm "查找模板": the modal tree picker that answers the key and caption of the chosen
// node; prepared by SetKind for the parent of a goods category, a region or a department. It never
// answers the record itself nor a node below it (FOwnKey), and for a new record never the root
// node "全部". As a picker of the registry it answers the node's key and caption for the
// request's kind and own key.
#pragma once

#include <QString>

#include "client/ui/ButtonEditPicker.h"
#include "client/ui/FrmRoot.h"

class QPushButton;

namespace qz::wire {
class RemoteConnection;
}

namespace qz::client {

class ClientDataSet;
class TstDBTree;

// A kind of tree the picker can show: provider, key and display columns, window caption.
struct SearchKindDef {
    const char* kind;  // compared ignoring case
    const char* provider;
    const char* keyField;
    const char* displayField;
    const char* caption;
};
// The kind's row; null for an unknown kind.
const SearchKindDef* findSearchKind(const QString& kind);

class TSearchModalFrm : public TFrmRoot, public ButtonEditPicker {
    Q_OBJECT
public:
    explicit TSearchModalFrm(QWidget* parent = nullptr);
    ~TSearchModalFrm() override;

    TstDBTree* stDBTree1;
    ClientDataSet* cdsSearch;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    QString FOwnKey;  // the record whose parent is chosen; empty for a new record
    QString FSelKey, FSelText;

    // Stores the own key and prepares the tree, the provider and the caption for the kind ("itemtype",
    // "dq", "depart"); any other kind keeps the defaults.
    virtual void SetKind(const QString& kind, const QString& ownKey);
    // The connection of cdsSearch (the data module's by default).
    void setConnection(wire::RemoteConnection* connection);

    void FormShow() override;
    void FormClose(CloseAction& action) override;
    // OK: the selected node is taken when it may be; otherwise the message and the window stays.
    // True when the window closes with OK.
    bool btnOkClick();
    std::optional<PickResult> pick(const PickRequest& request) override;
};

}  // namespace qz::client
