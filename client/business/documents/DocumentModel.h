// DocumentModel: one document (a header row and its lines) as the engine edits it, without
// widgets. It borrows the two shared datasets while the document is open, keeps the user's
// rights and the company settings it reads, and runs every operation of a document window: new
// document and lines, goods by code and barcode with the document's prices, discount and price
// from amount, save with its checks and question, cancel, audit, unaudit, delete, copy, local line
// files and moving between documents. Saving, audit, unaudit and delete each go to the server as
// one document method (DocumentMethods.h). actionState() says what the window may offer.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "client/business/documents/DocumentActionState.h"
#include "client/business/documents/DocumentConfig.h"
#include "client/business/documents/DocumentServices.h"
#include "client/core/DataSetEventSave.h"

namespace qz::client {

class ClientDataSet;
class DocumentHooks;
class DocumentMethods;
class Field;

// What the model reads of the logged-in user and the company (TSystemFunctionRight).
struct DocumentContext {
    DocumentRights rights;
    QString userCode, userName;
    int auditLevels = 1;
    double discountRate = 1;  // the company discount; 1 when none
    bool numberAtFirstSave = false;  // CompanyInfo Boolean3: "新单" until the first save
    bool negativeStockCheck = false; // CompanyInfo IsFSCK
    std::int64_t defaultStockId = 0;
    QString attrFields;   // ",SX1,SX3"
    QString localFolder;  // the user's folder for local line files
};

class DocumentModel : public QObject {
    Q_OBJECT
public:
    // Checks the configuration (DocumentConfigError). hooks may be null.
    DocumentModel(DocumentConfig config, DocumentTraits traits, ClientDataSet& header, ClientDataSet& lines,
                  DocumentServices& services, DocumentPrompts& prompts, DocumentHooks* hooks = nullptr,
                  QObject* parent = nullptr);
    ~DocumentModel() override;

    const DocumentConfig& config() const { return config_; }
    const DocumentTraits& traits() const { return traits_; }
    ClientDataSet& header() const { return header_; }
    ClientDataSet& lines() const { return lines_; }
    DocumentServices& services() const { return services_; }
    DocumentPrompts& prompts() const { return prompts_; }
    const DocumentContext& context() const { return context_; }
    void setContext(DocumentContext context);
    // The methods used to save, audit, unaudit and delete; the installed provider's when unset.
    void setMethods(DocumentMethods* methods) { methods_ = methods; }

    OpenMode mode() const { return mode_; }
    void setMode(OpenMode mode) { mode_ = mode; }
    bool linkOpened() const { return linkOpened_; }
    void setLinkOpened(bool on) { linkOpened_ = on; }
    bool modified() const { return modified_; }
    double defaultDiscount() const { return defaultDiscount_; }
    void setDefaultDiscount(double value) { defaultDiscount_ = value; }

    // Borrows the datasets (their handlers are given back by close()); in mode 'V' both are
    // read-only. Modes 'A' and 'I' start a new document, the others load the shown header's lines.
    void open();
    void close();
    bool isOpen() const { return open_; }

    // A header control: the field it shows and its label, for required-field messages and the
    // Excel output.
    void registerHeaderControl(const QString& field, const QString& label);
    const std::vector<std::pair<QString, QString>>& headerControls() const { return headerControls_; }

    DocumentActionState actionState() const;

    // --- Documents and lines ---
    bool newDocument();  // asks the save question first when there are changes
    bool loadLines();    // the lines of the shown header; false (told) when the server refused
    void appendLine();
    void insertLine();
    bool deleteLine();   // asks; true when the line went
    // After lines were taken over from another document (appended after the blank lines a new
    // document starts with): the blank lines go, so that the taken lines stand first.
    void dropBlankLinesBeforeTakenOnes();
    // Text typed into a line field (BillFieldOntext): stored; a typed price, quantity, discount
    // or tax rate of a line with goods posts the line, so that amounts follow.
    void setLineText(const QString& field, const QString& text);
    // The goods lookup for a code typed or picked into the current line.
    void goodsCodeEntered(const QString& code);
    // A goods chosen in the goods picker for the current line.
    void goodsPicked(std::int64_t goodsId);
    // A barcode with its quantity text; fills the first line without goods from the current one.
    bool barcodeEntered(const QString& barcode, const QString& quantityText);  // true: a line took it
    // An amount typed for the current line: the unit price that gives it.
    void amountEntered(double amount);
    // Writes the value into the field of every line (the receipt's tax rate and discount).
    void setLinesValue(const QString& field, double value);
    // The header's amount (JE) := the lines' amounts as a save stores them; a document that keeps
    // a running total calls it from its TotalField hook.
    void totalLinesIntoHeader();

    // --- Save, cancel and the save question ---
    bool save();
    bool cancelChanges();  // asks "没有保存的数据会丢失..."
    // "保存单据吗?": Yes saves (true only when the save succeeded), No drops the changes, Cancel
    // answers false.
    bool saveQuery();
    bool canClose() { return !modified_ || saveQuery(); }

    // --- Audit, unaudit, delete ---
    bool audit();
    bool unaudit();
    bool deleteDocument();

    // --- Copy, local files, moving ---
    bool copyDocument();
    QString localFilePath() const;
    bool saveLocalFile();
    bool loadLocalFile(const QString& path);
    bool first();
    bool prior();
    bool next();
    bool last();

    // The shown header's values.
    int flag() const;
    std::int64_t headerId() const;
    QString billNumber() const;
    bool headerEmpty() const;
    bool newHeader() const;  // inserted, not yet saved

signals:
    void changed();  // state, texts or values the window shows may have changed
    void focusLine(int column);  // the grid's selection goes to that column of the current line

private:
    struct Guard;
    bool startNewDocument(bool blankLines);
    void lookupGoods(const QString& code);
    void saveLinesQuietly();
    void installEvents();
    void setModified(bool on);
    void headerNewRecord(ClientDataSet& header);
    void headerDefaults(ClientDataSet& header);
    void lineNewRecord(ClientDataSet& lines);
    void calcLine(ClientDataSet& lines);
    void roundBeforePost(ClientDataSet& ds);
    void computeLoadedLines();
    void lineFieldChanged(Field* field);
    void lineTextEntered(Field& field, const QString& text);  // BillFieldOntext of DJ, SL, NZK, NSL
    void headerFieldChanged(Field* field);
    void applyGoods(const GoodsRow& goods);
    bool commitPendingLine();
    void removeBlankLines();
    bool checkLines();
    bool checkNegativeStock();
    bool checkRequiredHeader();
    bool checkCashAccount();
    void copyHeaderToLines();
    bool move(int how);
    void setStoredHeader(const std::vector<std::pair<QString, Value>>& values);
    void takeStoredHeader(std::int64_t id);
    void dropChanges();
    DocumentMethods* methods() const;
    bool hasLineField(const QString& name) const;
    bool hasHeaderField(const QString& name) const;
    double headerFloat(const QString& name) const;
    QDate headerDate() const;
    void tell(const QString& text);
    bool askYesNo(const QString& text, const QString& caption, bool defaultNo = true);

    DocumentConfig config_;
    DocumentTraits traits_;
    ClientDataSet& header_;
    ClientDataSet& lines_;
    DocumentServices& services_;
    DocumentPrompts& prompts_;
    DocumentHooks* hooks_;
    DocumentMethods* methods_ = nullptr;
    DocumentContext context_;
    OpenMode mode_ = OpenMode::Modify;
    bool linkOpened_ = false;
    bool modified_ = false;
    bool open_ = false;
    int quiet_ = 0;         // the model itself changes the datasets: no modified flag, no lookup
    double defaultDiscount_ = 1;
    std::vector<std::pair<QString, QString>> headerControls_;
    TDataSetEventSave headerSaved_, linesSaved_;
    bool headerReadOnly_ = false, linesReadOnly_ = false;
    std::vector<QMetaObject::Connection> connections_;
};

}  // namespace qz::client
