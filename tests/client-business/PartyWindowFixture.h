// A customer or supplier list opened by its form key against a server in process, with the region
// tree of the shell, a mnemonic function, and the regions 全国 > 华东 > 上海 and 全国 > 华北.
#pragma once

#include <QDir>

#include "MasterWindowFixture.h"
#include "client/business/masterdata/MnemonicHook.h"
#include "client/ui/stDBTree.h"

namespace qz::client::testing {

// Stands in for the pinyin unit: padded, so that the editors' trimming shows.
inline QString testMnemonic(const QString& text) { return QStringLiteral("  PY") + QString::number(text.size()) + u' '; }

template <class List, class Edit>
class PartyWindow : public MasterWindow<List, Edit> {
protected:
    void SetUp() override {
        windowBaseHooks().createTree = [](QWidget* parent) -> QWidget* { return new TstDBTree(parent); };
        setMnemonicFunction(&testMnemonic);
        MasterWindow<List, Edit>::SetUp();
    }
    void TearDown() override {
        MasterWindow<List, Edit>::TearDown();
        windowBaseHooks().createTree = nullptr;
        setMnemonicFunction(nullptr);
    }
    void seed() override {
        this->exec("delete from DQ");
        for (const char* row : {"1, 0, '全国'", "2, 1, '华东'", "3, 2, '上海'", "4, 1, '华北'"})
            this->exec(QStringLiteral("insert into DQ (ID, ParentCode, MC) values (") + QString::fromUtf8(row) + u')');
    }

    TstDBTree* tree() { return dynamic_cast<TstDBTree*>(this->window_->stDBTree1); }
    // The IDs of the rows the list shows.
    QStringList listedIDs() {
        QStringList ids;
        ClientDataSet* ds = this->window_->FDataSet;
        for (ds->first(); !ds->eof(); ds->next()) ids << ds->fieldByName("ID").asString();
        return ids;
    }
    static QString png(const char* name) { return QDir::temp().filePath(QString::fromUtf8(name)); }
};

}  // namespace qz::client::testing
