// Joins the document windows to the printing module: what a document window prints is read from
// its model (header controls and fields) and its line grid (visible columns, lines as shown).
#pragma once

#include "client/business/documents/print/DocumentPrintData.h"

namespace qz::client {

class DocumentModel;
class TfrmComDj;

docprint::DocumentPrintData DocumentPrintDataOf(DocumentModel& model, TfrmComDj& window);

}  // namespace qz::client
