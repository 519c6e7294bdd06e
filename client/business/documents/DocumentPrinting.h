// Joins the document windows to the printing module: what a document window prints is what it
// shows: the header's visible controls in screen order with their texts (a look-up prints its
// text, not its key; hidden controls print nothing), the other header fields' texts for layouts
// and templates, and the line grid's visible columns and lines as shown.
#pragma once

#include "client/business/documents/print/DocumentPrintData.h"

namespace qz::client {

class DocumentModel;
class TfrmComDj;

docprint::DocumentPrintData DocumentPrintDataOf(DocumentModel& model, TfrmComDj& window);

}  // namespace qz::client
