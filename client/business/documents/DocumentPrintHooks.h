// Printing, print preview and the Excel output of a document, as installed by the printing
// module. Each hook is empty until installed; the document window then tells the user that the
// function is not available.
#pragma once

#include <functional>

class QWidget;

namespace qz::client {

class DocumentModel;

struct DocumentPrintHooks {
    // The document window is the owner of the dialogs.
    std::function<void(DocumentModel&, QWidget* owner)> print;    // 打印
    std::function<void(DocumentModel&, QWidget* owner)> preview;  // 预览
    std::function<void(DocumentModel&, QWidget* owner)> excel;    // 导出Excel
};

DocumentPrintHooks& documentPrintHooks();

}  // namespace qz::client
