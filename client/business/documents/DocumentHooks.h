// What a concrete document adds to the engine's behaviour: each hook has an empty default, and a
// document overrides only those it needs.
#pragma once

#include <QString>

namespace qz::client {

class ClientDataSet;
class DocumentModel;
class Field;
struct GoodsRow;

class DocumentHooks {
public:
    virtual ~DocumentHooks() = default;

    // New records, after the engine's defaults.
    virtual void HeaderNewRecord(DocumentModel&, ClientDataSet& /*header*/) {}
    virtual void LineNewRecord(DocumentModel&, ClientDataSet& /*lines*/) {}
    // A header or line field was given a value while the dataset edits.
    virtual void HeaderFieldChanged(DocumentModel&, Field&) {}
    virtual void LineFieldChanged(DocumentModel&, Field&) {}
    // After the goods lookup filled a line.
    virtual void AfterGoodsLookup(DocumentModel&, ClientDataSet& /*lines*/, const GoodsRow&) {}
    // Before the header is posted for a save; false stops the save (the hook has told the user).
    virtual bool BeforeHeaderPost(DocumentModel&, ClientDataSet& /*header*/) { return true; }
    // Before the engine's save runs; false stops it (the hook has told the user).
    virtual bool BeforeSave(DocumentModel&) { return true; }
    virtual void AfterSave(DocumentModel&) {}
    // After the lines of the shown header were loaded.
    virtual void AfterLinesLoaded(DocumentModel&) {}
    // Running totals: 'P' after a line was posted, 'D' after a line went.
    virtual void TotalField(DocumentModel&, char /*kind*/) {}
    // The "选择单据" picker; the engine's is empty.
    virtual void Refer(DocumentModel&) {}
};

}  // namespace qz::client
