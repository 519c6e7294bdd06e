// Borrowing a shared dataset of the data module: a window that shows such a dataset copies its
// event handlers into a save record, installs its own and puts the saved ones back when it
// closes. Borrowers nest (list, then its record editor, then a picker over the same dataset):
// each restores exactly what it found, so the one below works again.
//
// The record holds every event of the dataset (open, close, insert, edit, post, cancel, delete,
// refresh, scroll, new record, calculated fields, the error events, the record filter, reconcile,
// apply, get records and execute) and the handlers of its fields.
#pragma once

#include "client/dataset/ClientDataSet.h"

namespace qz::client {

struct TDataSetEventSave {
    DataSetEvents events;
    bool saved = false;  // SaveDataSetEvents has filled it
};

// What a restore does with the dataset's record filter. The universal filter binds its record
// filter while a list shows the dataset and it stays bound after the list closes: lists restore
// with KeepCurrent.
enum class RecordFilterOnRestore { FromRecord, KeepCurrent };

// Copies the dataset's handlers into the record.
void SaveDataSetEvents(const ClientDataSet& dataSet, TDataSetEventSave& save);
// Puts the record's handlers back (nothing when the record was never filled) and empties the
// record. A filtered dataset filters again with the record filter it then has.
void RestoreDataSetEvents(ClientDataSet& dataSet, TDataSetEventSave& save,
                          RecordFilterOnRestore filter = RecordFilterOnRestore::FromRecord);
// Sets every handler of the dataset to none.
void ClearDataSetEvents(ClientDataSet& dataSet);

}  // namespace qz::client
