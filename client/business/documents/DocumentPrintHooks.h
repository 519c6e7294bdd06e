// Printing, print preview and the Excel output of a document, as installed by the printing
// module. Each hook is empty until installed; the document window then tells the user that the
// function is not available.
#pragma once

#include <QString>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class QWidget;

namespace qz::client {

class DocumentModel;

struct DocumentPrintHooks {
    // The document window is the owner of the dialogs.
    std::function<void(DocumentModel&, QWidget* owner)> print;    // 打印
    std::function<void(DocumentModel&, QWidget* owner)> preview;  // 预览
    std::function<void(DocumentModel&, QWidget* owner)> excel;    // 导出Excel
    // SetReprotBuildParam of the documents that fill in report labels, by form name: the labels
    // (name, text) set once the print layout is loaded.
    using ReportLabels = std::vector<std::pair<QString, QString>>;
    std::map<QString, std::function<ReportLabels(DocumentModel&)>> reportLabels;
};

DocumentPrintHooks& documentPrintHooks();

}  // namespace qz::client
