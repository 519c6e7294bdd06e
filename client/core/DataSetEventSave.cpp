/*
 * Moves a dataset's handlers into a save record and back again, emptying the record on restore, so
 * each save is paired with a single restore.
 */
#include "client/core/DataSetEventSave.h"

#include <utility>

namespace qz::client {

void SaveDataSetEvents(const ClientDataSet& dataSet, TDataSetEventSave& save) {
    save.events = dataSet.saveEvents();
    save.saved = true;
}

void RestoreDataSetEvents(ClientDataSet& dataSet, TDataSetEventSave& save, RecordFilterOnRestore filter) {
    if (!save.saved) return;
    DataSetEvents events = std::move(save.events);
    // Emptying the record after the move makes a second restore do nothing.
    save = {};
    if (filter == RecordFilterOnRestore::KeepCurrent) events.onFilterRecord = dataSet.events.onFilterRecord;
    dataSet.restoreEvents(events);  // filters again when the dataset is filtered
}

void ClearDataSetEvents(ClientDataSet& dataSet) { dataSet.clearEvents(); }

}  // namespace qz::client
