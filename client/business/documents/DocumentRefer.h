// 选择单据 of a document: the reference picker (TReferBaseFrm for whole documents, TReferItemFrm
// for lines) set up with the source tables "header;lines;target" ("CGSQZB;CGSQ;CGSH") and the
// document's own header and lines, into which the chosen lines go.
#pragma once

#include <QString>

namespace qz::client {

class DocumentModel;
struct ReferSetup;

inline constexpr char kReferBaseKey[] = "TReferBaseFrm";
inline constexpr char kReferItemKey[] = "TReferItemFrm";

// Shows the picker modally; the user is told when the tables are not three names or no picker is
// installed.
void OpenDocumentRefer(DocumentModel& model, const QString& tables, const QString& formKey = QLatin1String(kReferBaseKey));

// Shows the picker of the form key modally over the set-up; lines it took over stand first in the
// document, the blank lines before them gone. False when no picker is installed under the key.
bool TakeOverLines(DocumentModel& model, const QString& formKey, const ReferSetup& setup);

}  // namespace qz::client
