/*
 * Maps open-mode letters to OpenMode and back, and derives every enable flag of a document window
 * from one DocumentStateInputs value. The two letter functions agree on A, I, V and M, and any
 * other letter, including an empty one, reads as Modify. ComputeActionState first reduces its
 * inputs to a few booleans (view, shown, saving, audited, draft, saved) and then builds each
 * action from them. A change to one of those booleans therefore reaches every action that uses it.
 */
#include "client/business/documents/DocumentActionState.h"

#include "client/business/documents/DocumentRules.h"

namespace qz::client {

OpenMode OpenModeFromLetter(const QString& letter) {
    // Trimming and upper-casing come first, so " v" reads as View.
    const QString l = letter.trimmed().toUpper();
    if (l == QLatin1String("A")) return OpenMode::New;
    if (l == QLatin1String("I")) return OpenMode::NewFromList;
    if (l == QLatin1String("V")) return OpenMode::View;
    return OpenMode::Modify;
}

QString OpenModeLetter(OpenMode mode) {
    switch (mode) {
    case OpenMode::New: return QStringLiteral("A");
    case OpenMode::NewFromList: return QStringLiteral("I");
    case OpenMode::View: return QStringLiteral("V");
    // Modify leaves the switch so that every path, including a value outside the four, ends at the
    // "M" return below.
    case OpenMode::Modify: break;
    }
    return QStringLiteral("M");
}

DocumentRights DocumentRights::All() {
    DocumentRights r;
    r.administrator = true;
    r.canInsert = r.canDelete = r.canAudit = r.canUnAudit = r.canPrint = true;
    return r;
}

DocumentActionState ComputeActionState(const DocumentStateInputs& in) {
    DocumentActionState s;
    const bool view = in.mode == OpenMode::View;
    const bool shown = !in.headerEmpty;
    // Changes made in a View window do not count as saving, so Save and Cancel stay off there.
    const bool saving = in.modified && !view;
    const bool audited = IsFullyAudited(in.flag, in.auditLevels);
    const bool draft = in.flag == 0;
    // A header that is appended but not yet stored is shown but not saved, so delete, modify,
    // audit, print, export and copy stay off for it.
    const bool saved = shown && !in.newDocument;

    s.status = in.newDocument || !shown ? QStringLiteral("草稿") : AuditStatusText(in.flag, in.auditLevels);
    s.auditCaption = AuditCaption(in.flag, in.auditLevels);
    s.editable = !view && (in.newDocument || (shown && draft));

    const bool navigable = !in.linkOpened && shown;
    s.aFirst = s.aPrior = navigable && !in.atFirst;
    s.aNext = s.aLast = navigable && !in.atLast;

    s.aSave = s.aCancel = saving;
    s.aNew = !view && !saving && in.rights.canInsert;
    s.aDel = !view && !saving && saved && draft && in.rights.canDelete;
    s.aModify = !view && !saving && saved && draft;
    // Audit needs the right to the next level: with flag 1 of 3 levels it asks CanAuditLevel(2),
    // which an administrator passes whatever levels are listed.
    s.aAudit = !view && !saving && saved && !audited && in.rights.canAudit && in.rights.CanAuditLevel(in.flag + 1);
    s.aUnAudit = !view && !saving && saved && in.flag >= 1 && in.rights.canUnAudit;
    // Lines may be added and removed while there are changes, or on a draft the user may audit.
    const bool lineRights = saving || (s.aNew && s.aAudit);
    s.aInsert = s.aDelete = s.editable && lineRights;
    s.aRefer = s.editable && (s.aSave || s.aAudit);

    s.aPrint = saved && !saving && in.rights.canPrint;
    s.aPreview = !saving;
    s.exportExcel = saved && !saving;
    s.copyBill = !view && saved && !saving && in.rights.canInsert && in.hasLines;
    s.saveLocal = shown && in.hasLines;
    // Loading local lines is offered only while the status is the draft text: for a new or absent
    // header, or for a stored header whose AuditStatusText gives that same text.
    s.loadLocal = s.editable && s.status == QStringLiteral("草稿");
    s.barcode = s.editable;
    return s;
}

}  // namespace qz::client
