// Which actions of a document window are enabled, from the user's rights, the company's audit
// levels, the open mode and the document's state; with the status text and the audit caption.
// One pure function, so that every combination can be checked without a window.
#pragma once

#include <QString>
#include <QStringList>

namespace qz::client {

enum class OpenMode { New, NewFromList, Modify, View };  // 'A', 'I', 'M', 'V'
OpenMode OpenModeFromLetter(const QString& letter);      // unknown letters read as 'M'
QString OpenModeLetter(OpenMode mode);

// The item rights of the document's function (GetFormRights) and the audit levels held.
struct DocumentRights {
    bool administrator = false;
    bool canInsert = false, canDelete = false, canAudit = false, canUnAudit = false, canPrint = false;
    QStringList auditLevels;  // decimal texts
    bool CanAuditLevel(int level) const { return administrator || auditLevels.contains(QString::number(level)); }
    static DocumentRights All();
};

struct DocumentStateInputs {
    DocumentRights rights;
    int auditLevels = 1;  // the company's AuditNum
    OpenMode mode = OpenMode::Modify;
    int flag = 0;              // header uFlag
    bool headerEmpty = true;   // no document shown
    bool newDocument = false;  // a header not yet saved
    bool modified = false;     // unsaved changes
    bool linkOpened = false;   // opened alone: no moving between documents
    bool atFirst = true, atLast = true;
    bool hasLines = false;
};

struct DocumentActionState {
    bool aFirst = false, aPrior = false, aNext = false, aLast = false;
    bool aNew = false, aSave = false, aCancel = false, aDel = false, aModify = false;
    bool aAudit = false, aUnAudit = false;
    bool aInsert = false, aDelete = false;
    bool aPrint = false, aPreview = false, aExit = true, aFormat = true;
    bool aRefer = false;       // 选择单据
    bool copyBill = false;     // 复制单据
    bool exportExcel = false;  // 导出Excel
    bool saveLocal = false;    // 保存到本地
    bool loadLocal = false;    // 从本地加载数据, 导入cds文件
    bool barcode = false;      // the barcode entry
    bool editable = false;     // header controls and grid take input
    QString status;            // 草稿 / 已审核
    QString auditCaption;
    bool operator==(const DocumentActionState&) const = default;
};

DocumentActionState ComputeActionState(const DocumentStateInputs& in);

}  // namespace qz::client
