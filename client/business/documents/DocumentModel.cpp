/*
 * Drives one document window over a header dataset and a lines dataset. open() saves their
 * handlers and installs its own, and close() restores them. Through those handlers, new records
 * get defaults, lines compute amounts, posts round numbers and edits mark the model modified.
 * save() commits the pending line, tidies, checks and totals the lines, checks the header, and
 * sends both change logs to the server's DocumentMethods. It then reloads the lines to pick up
 * their keys. The changed() signal asks the window to recompute actionState(). The quiet_ counter,
 * raised by Guard, keeps the engine's own writes from counting as edits or reaching the hooks.
 */
#include "client/business/documents/DocumentModel.h"

#include <QDateTime>
#include <QFileInfo>
#include <QDir>
#include <QSet>
#include <QSignalBlocker>
#include <QStandardPaths>

#include <algorithm>
#include <exception>
#include <utility>

#include "client/business/documents/DocumentHooks.h"
#include "client/business/documents/DocumentMethodsProvider.h"
#include "client/dataset/ClientDataSet.h"
#include "client/dataset/DataSetFile.h"
#include "client/dataset/DataSetValue.h"
#include "common/CashDocuments.h"

namespace qz::client {

namespace {

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool listed(const QStringList& names, const QString& name) {
    for (const QString& n : names)
        if (sameName(n, name)) return true;
    return false;
}

// Numeric data fields the engine zeroes on a new record.
bool zeroedOnNew(const Field& f) {
    // AutoInc and read-only fields are left alone, and calculated fields are skipped because they
    // are not data fields.
    return f.fieldClass() == FieldClass::Data && isNumericKind(f.kind()) && f.kind() != FieldKind::AutoInc && !f.readOnly;
}

// A field counts as empty: no text, a number 0, no date.
bool isEmptyValue(const Field& f) {
    if (f.isNull()) return true;
    if (isTextKind(f.kind())) return f.asString().trimmed().isEmpty();
    // A field that is neither text nor numeric, such as a date, counts as empty only when it is
    // null.
    if (isNumericKind(f.kind())) return f.asFloat() == 0;
    return false;
}

double floatOf(const ClientDataSet& ds, const QString& name) {
    const Field* f = ds.findField(name);
    return f ? f->asFloat() : 0.0;
}

QString textOf(const ClientDataSet& ds, const QString& name) {
    const Field* f = ds.findField(name);
    return f ? f->asString() : QString();
}

void setIf(ClientDataSet& ds, const QString& name, const Value& v) {
    if (Field* f = ds.findField(name)) f->setValue(v);
}

// The header ID of a bill number: its digits from the first digit on.
std::int64_t idOfNumber(const QString& number) {
    QString digits;
    for (QChar c : number)
        if (c.isDigit()) digits += c;
    // Every digit is kept wherever it stands, so "CS12-34" gives 1234. A number without digits
    // gives 0.
    return digits.toLongLong();
}

const QString kRemoveLineCaption = QStringLiteral("资料删除");
const QString kNoServer = QStringLiteral("没有连接到服务器，不能执行此操作！");

}  // namespace

// Guard counts rather than flags, so nested quiet sections work. Every handler checks quiet_, so
// writes made inside a Guard neither mark the document modified nor reach the hooks.
struct DocumentModel::Guard {
    explicit Guard(DocumentModel& m) : model(m) { ++model.quiet_; }
    ~Guard() { --model.quiet_; }
    DocumentModel& model;
};

DocumentModel::DocumentModel(DocumentConfig config, DocumentTraits traits, ClientDataSet& header, ClientDataSet& lines,
                             DocumentServices& services, DocumentPrompts& prompts, DocumentHooks* hooks, QObject* parent)
    : QObject(parent),
      config_(std::move(config)),
      traits_(std::move(traits)),
      header_(header),
      lines_(lines),
      services_(services),
      prompts_(prompts),
      hooks_(hooks) {
    // A wrong configuration throws out of the constructor, before any dataset is touched.
    config_.Check();
}

DocumentModel::~DocumentModel() { close(); }

void DocumentModel::setContext(DocumentContext context) {
    context_ = std::move(context);
    // The remembered default discount starts from the company rate, with 0 read as 1.0.
    // lineNewRecord later replaces it with any non-zero header discount.
    defaultDiscount_ = context_.discountRate != 0 ? context_.discountRate : 1.0;
}

// An injected methods_ wins; otherwise the program-wide provider is asked on each call, so it may
// answer null.
DocumentMethods* DocumentModel::methods() const { return methods_ ? methods_ : CurrentDocumentMethods(); }

bool DocumentModel::hasLineField(const QString& name) const { return lines_.findField(name) != nullptr; }
bool DocumentModel::hasHeaderField(const QString& name) const { return header_.findField(name) != nullptr; }
double DocumentModel::headerFloat(const QString& name) const { return floatOf(header_, name); }

QDate DocumentModel::headerDate() const {
    const Field* rq = header_.findField(QStringLiteral("RQ"));
    const QDate d = rq ? rq->asDateTime().date() : QDate();
    // An absent field or an invalid date falls back to the server's date.
    return d.isValid() ? d : services_.ServerDate();
}

void DocumentModel::tell(const QString& text) { prompts_.Tell(text); }

bool DocumentModel::askYesNo(const QString& text, const QString& caption, bool defaultNo) {
    return prompts_.Ask({text, caption, PromptButtons::YesNo, PromptIcon::Question, defaultNo}) == PromptAnswer::Yes;
}

void DocumentModel::setModified(bool on) {
    // changed() fires only when the flag actually flips.
    if (modified_ == on) return;
    modified_ = on;
    emit changed();
}

// --- Opening and closing ---

void DocumentModel::open() {
    // A second open is ignored; otherwise the saved handlers would be overwritten by the model's
    // own, and close() could not restore them.
    if (open_) return;
    SaveDataSetEvents(header_, headerSaved_);
    SaveDataSetEvents(lines_, linesSaved_);
    installEvents();
    headerReadOnly_ = header_.readOnly;
    linesReadOnly_ = lines_.readOnly;
    const bool startsNew = mode_ == OpenMode::New || mode_ == OpenMode::NewFromList;
    // A new-document mode without the insert right becomes View, so the window opens read-only on
    // the current header and loads its lines.
    if (startsNew && !context_.rights.canInsert) mode_ = OpenMode::View;  // nothing to enter
    // The read-only flags saved just above are what close() puts back.
    header_.readOnly = lines_.readOnly = mode_ == OpenMode::View;
    open_ = true;
    modified_ = false;
    if (startsNew && mode_ != OpenMode::View) startNewDocument(traits_.blankLines);
    else loadLines();
    emit changed();
}

void DocumentModel::close() {
    if (!open_) return;
    open_ = false;
    // The signal connections go first, so closing the lines dataset below sends this model
    // nothing.
    for (auto& c : connections_) disconnect(c);
    connections_.clear();
    {
        Guard quiet(*this);
        if (lines_.active()) lines_.close();
    }
    RestoreDataSetEvents(header_, headerSaved_);
    RestoreDataSetEvents(lines_, linesSaved_);
    header_.readOnly = headerReadOnly_;
    lines_.readOnly = linesReadOnly_;
}

void DocumentModel::installEvents() {
    // Each handler is replaced outright. Any handler the dataset had before runs again only after
    // close() restores the saved ones.
    header_.events.onNewRecord = [this](ClientDataSet& d) { headerNewRecord(d); };
    lines_.events.onNewRecord = [this](ClientDataSet& d) { lineNewRecord(d); };
    lines_.events.onCalcFields = [this](ClientDataSet& d) { calcLine(d); };
    header_.events.beforePost = [this](ClientDataSet& d) { roundBeforePost(d); };
    lines_.events.beforePost = [this](ClientDataSet& d) { roundBeforePost(d); };
    // A line posted or gone: documents that keep a running total take it up.
    auto lineTotalChanged = [this](char kind) {
        // Posts and deletes inside a Guard, such as blank lines, renumbering or loaded amounts, do
        // not mark the document modified.
        if (quiet_) return;
        setModified(true);
        if (hooks_) hooks_->TotalField(*this, kind);
    };
    lines_.events.afterPost = [lineTotalChanged](ClientDataSet&) { lineTotalChanged('P'); };
    lines_.events.afterDelete = [lineTotalChanged](ClientDataSet&) { lineTotalChanged('D'); };
    // Typed into the grid or by code alike: a line with goods posts at once, so that its amount
    // and the footer's sums follow each entry.
    for (const char* latin : {"DJ", "SL", "NZK", "NSL"}) {
        // The handler goes both onto the field, when it exists, and into the dataset's per-field
        // event list. An existing entry for the name is updated rather than duplicated.
        const QString name = QLatin1String(latin);
        auto entered = [this](Field& f, const QString& text) { lineTextEntered(f, text); };
        if (Field* f = lines_.findField(name)) f->onSetText = entered;
        auto& list = lines_.events.fields;
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.field.compare(name, Qt::CaseInsensitive) == 0; });
        if (it == list.end()) list.push_back({name, {}, entered, {}, {}});
        else it->onSetText = entered;
    }
    auto editing = [this](ClientDataSet* ds) {
        const DataSetState s = ds->state();
        // Entering Edit or Insert outside a quiet section marks the document modified. Every state
        // change emits changed(), so the buttons follow.
        if (!quiet_ && (s == DataSetState::Edit || s == DataSetState::Insert)) setModified(true);
        emit changed();
    };
    connections_ = {
        connect(&header_, &ClientDataSet::stateChanged, this, [this, editing] { editing(&header_); }),
        connect(&lines_, &ClientDataSet::stateChanged, this, [this, editing] { editing(&lines_); }),
        connect(&lines_, &ClientDataSet::fieldChanged, this, [this](Field* f) { lineFieldChanged(f); }),
        connect(&header_, &ClientDataSet::fieldChanged, this, [this](Field* f) { headerFieldChanged(f); }),
    };
}

void DocumentModel::registerHeaderControl(const QString& field, const QString& label) {
    headerControls_.emplace_back(field, label);
}

// --- State ---

int DocumentModel::flag() const { return headerEmpty() ? 0 : int(floatOf(header_, QStringLiteral("uFlag"))); }
std::int64_t DocumentModel::headerId() const {
    const Field* f = header_.findField(QStringLiteral("ID"));
    // The ID reads as 0 when there is no header or no ID field.
    return f && !headerEmpty() ? f->asInteger() : 0;
}
QString DocumentModel::billNumber() const { return headerEmpty() ? QString() : textOf(header_, QStringLiteral("DJBH")); }

bool DocumentModel::headerEmpty() const {
    // A header being appended into an empty dataset counts as shown, so a first new document is
    // not empty.
    return !header_.active() || (header_.isEmpty() && header_.state() != DataSetState::Insert);
}

bool DocumentModel::newHeader() const {
    if (headerEmpty()) return false;
    // A header posted but not yet sent still has Inserted status, so it counts as new until a save
    // merges the change log.
    return header_.state() == DataSetState::Insert || header_.updateStatus() == UpdateStatus::Inserted;
}

DocumentActionState DocumentModel::actionState() const {
    DocumentStateInputs in;
    in.rights = context_.rights;
    in.auditLevels = context_.auditLevels;
    in.mode = mode_;
    in.flag = flag();
    in.headerEmpty = headerEmpty();
    in.newDocument = newHeader();
    in.modified = modified_;
    in.linkOpened = linkOpened_;
    if (!in.headerEmpty) {
        // recNo counts from 1. At record 1 of 5, first and prior are off and next and last are on.
        in.atFirst = header_.recNo() <= 1;
        in.atLast = header_.recNo() >= header_.recordCount();
    }
    // Closed lines count as no lines.
    in.hasLines = lines_.active() && !lines_.isEmpty();
    return ComputeActionState(in);
}

// --- New records ---

void DocumentModel::headerNewRecord(ClientDataSet& header) {
    // headerDefaults runs first, so the hook below sees the defaulted CKID.
    headerDefaults(header);
    // The warehouse the document opens with is taken up as one the clerk chose (its name for the
    // list, what depends on it).
    if (Field* warehouse = header.findField(QStringLiteral("CKID")); warehouse && hooks_)
        hooks_->HeaderFieldChanged(*this, *warehouse);
}

void DocumentModel::headerDefaults(ClientDataSet& header) {
    // The defaults are written under Guard, so they neither mark the document modified nor reach
    // HeaderFieldChanged.
    Guard quiet(*this);
    for (int i = 0; i < header.fieldCount(); ++i)
        if (zeroedOnNew(*header.field(i))) header.field(i)->setValue(Value(0));
    const QDate date = services_.ServerDate();
    if (Field* rq = header.findField(QStringLiteral("RQ"))) rq->setAsDateTime(QDateTime(date, QTime(0, 0)));
    if (hasHeaderField(QStringLiteral("DJBH"))) {
        // When numbering waits for the first save, a placeholder number is written. save() later
        // compares DJBH with that same placeholder to fill request.numberAtCreation.
        if (context_.numberAtFirstSave) {
            setIf(header, QStringLiteral("DJBH"), Value(std::string("新单")));
        } else {
            const QString number = services_.DrawBillNumber(config_.Prefix(), date);
            setIf(header, QStringLiteral("DJBH"), Value(number.toStdString()));
            // The ID is taken from the digits of the number just drawn.
            setIf(header, QStringLiteral("ID"), Value(idOfNumber(number)));
        }
    }
    setIf(header, QStringLiteral("CZY"), Value(context_.userName.toStdString()));
    setIf(header, QStringLiteral("CKID"), Value(context_.defaultStockId));
    setIf(header, QStringLiteral("NZK"), Value(defaultDiscount_));
    if (hooks_) hooks_->HeaderNewRecord(*this, header);
}

void DocumentModel::lineNewRecord(ClientDataSet& lines) {
    Guard quiet(*this);
    for (int i = 0; i < lines.fieldCount(); ++i)
        if (zeroedOnNew(*lines.field(i))) lines.field(i)->setValue(Value(0));
    if (Field* nzk = lines.findField(QStringLiteral("NZK"))) {
        // A header discount cleared to 0 means none (1), not the last one entered.
        const Field* header = header_.findField(QStringLiteral("NZK"));
        const std::optional<double> headerDiscount =
            header && !header->isNull() ? std::optional<double>(header->asFloat()) : std::nullopt;
        // A non-zero header discount becomes the remembered default for the lines that follow.
        if (headerDiscount && *headerDiscount != 0) defaultDiscount_ = *headerDiscount;
        nzk->setValue(Value(NewLineDiscount(headerDiscount, defaultDiscount_)));
    }
    // The line number is the count plus one at the moment of creation, so a line added to 3 lines
    // gets 4. A line inserted in the middle also takes count plus one until checkLines renumbers
    // at save.
    if (!config_.lineNoField.isEmpty()) setIf(lines, config_.lineNoField, Value(lines.recordCount() + 1));
    // The server gives every inserted line its key when the document is saved: a new line is
    // posted without one.
    if (Field* recid = lines.findField(QStringLiteral("RECID"))) recid->required = false;
    if (hooks_) hooks_->LineNewRecord(*this, lines);
    emit focusLine(0);
}

// Before a header or line is posted: an empty number becomes 0 and a number shown with a
// thousands separator is stored as shown, so that what is saved is what the user sees.
void DocumentModel::roundBeforePost(ClientDataSet& ds) {
    Guard quiet(*this);
    for (int i = 0; i < ds.fieldCount(); ++i) {
        Field& f = *ds.field(i);
        // The fields skipped are the same kinds zeroedOnNew skips.
        if (f.fieldClass() != FieldClass::Data || !isNumericKind(f.kind()) || f.kind() == FieldKind::AutoInc || f.readOnly) continue;
        if (f.isNull()) {
            f.setValue(Value(0));
        } else if (const auto rounded = RoundedToDisplayFormat(f.asFloat(), f.displayFormat); rounded && *rounded != f.asFloat()) {
            f.setValue(Value(*rounded));
        }
    }
}

void DocumentModel::calcLine(ClientDataSet& lines) {
    Field* cje = lines.findField(QStringLiteral("cJE"));
    if (!cje) return;
    // Cost is SL*CBDJ and profit is (DJ*DiscountFactor(NZK) - CBDJ)*SL. With SL 2, DJ 10, CBDJ 6
    // and a factor of 0.9, cost is 12 and profit is (9-6)*2 = 6.
    const double sl = floatOf(lines, QStringLiteral("SL"));
    const double dj = floatOf(lines, QStringLiteral("DJ"));
    const double nzk = floatOf(lines, QStringLiteral("NZK"));
    cje->setValue(Value(LineAmount(sl, dj, nzk)));
    if (!traits_.salesProfitFields) return;
    const double cbdj = floatOf(lines, QStringLiteral("CBDJ"));
    setIf(lines, QStringLiteral("cCBJE"), Value(sl * cbdj));
    setIf(lines, QStringLiteral("cLRJE"), Value((dj * DiscountFactor(nzk) - cbdj) * sl));
}

// --- Lines ---

bool DocumentModel::startNewDocument(bool blankLines) {
    // This returns false without the insert right or in View, and nothing is appended.
    if (!context_.rights.canInsert || mode_ == OpenMode::View) return false;
    header_.append();
    {
        Guard quiet(*this);
        // Loading with -1 gives the new header an empty lines dataset with the document's columns,
        // ready for appends.
        services_.LoadLines(lines_, config_.lineSelect.arg(-1));  // a header not saved has no lines
        if (blankLines)
            for (int i = 0; i < 15; ++i) {
                lines_.append();
                lines_.post();
            }
        lines_.first();
    }
    // NewFromList becomes New here, and modified_ is set directly, so only the single changed()
    // below fires.
    mode_ = OpenMode::New;
    modified_ = true;
    emit changed();
    return true;
}

// Rows that come from the server carry no amounts (cJE and the sales profit fields are kept by the
// client): every loaded line gets them as an edited line would, and the load leaves no change.
void DocumentModel::computeLoadedLines() {
    const Field* cje = lines_.findField(QStringLiteral("cJE"));
    // This runs only when cJE is an internal calculated field and there are lines to fill.
    if (!cje || cje->fieldClass() != FieldClass::InternalCalc || !lines_.active() || lines_.isEmpty()) return;
    // The blocker silences this model's own signals during the pass. Restore puts back the
    // controls and the read-only flag even if a post throws.
    const QSignalBlocker quietModel(this);
    struct Restore {
        ClientDataSet& lines;
        bool readOnly;
        ~Restore() {
            lines.enableControls();
            lines.readOnly = readOnly;
        }
    } restore{lines_, std::exchange(lines_.readOnly, false)};
    lines_.disableControls();
    for (lines_.first(); !lines_.eof(); lines_.next()) {
        lines_.edit();
        calcLine(lines_);
        lines_.post();
    }
    // Merging makes the computed values the rows' originals, so they are not sent as changes at
    // the next save.
    lines_.mergeChangeLog();
}

bool DocumentModel::newDocument() {
    // If the save query is answered No, the changes are dropped and the new document starts.
    // Cancel, or a failed save, keeps the current document.
    if (modified_ && !saveQuery()) return false;
    return startNewDocument(traits_.blankLines);
}

bool DocumentModel::loadLines() {
    Guard quiet(*this);
    // A new or absent header loads with -1, and an ID of 0 is turned into -1 below.
    const std::int64_t id = headerEmpty() || newHeader() ? -1 : headerId();
    try {
        services_.LoadLines(lines_, config_.lineSelect.arg(id == 0 ? -1 : id));
    } catch (const std::exception& e) {
        // On failure the message is shown and false is returned, without computing amounts or
        // calling the hook.
        tell(QStringLiteral("打开明细表错误：") + QString::fromUtf8(e.what()));
        return false;
    }
    computeLoadedLines();
    lines_.first();
    if (hooks_) hooks_->AfterLinesLoaded(*this);
    emit focusLine(0);
    emit changed();
    return true;
}

void DocumentModel::appendLine() {
    // The new line gets lineNewRecord's defaults and is posted at once. afterPost then marks the
    // document modified and calls TotalField('P').
    lines_.append();
    lines_.post();
}

void DocumentModel::insertLine() {
    lines_.insert();
    lines_.post();
}

bool DocumentModel::deleteLine() {
    if (!lines_.active() || lines_.isEmpty()) return false;
    const QString text = hasLineField(QStringLiteral("aPM"))
                             ? QStringLiteral("确定要删除【") + textOf(lines_, QStringLiteral("aPM")) + QStringLiteral("】这条明细吗?")
                             : QStringLiteral("确定要删除这条明细吗?");
    if (!askYesNo(text, kRemoveLineCaption)) return false;
    // afterDelete marks the document modified and calls TotalField('D').
    lines_.deleteRecord();
    emit changed();
    return true;
}

void DocumentModel::setLineText(const QString& fieldName, const QString& text) {
    Field& f = lines_.fieldByName(fieldName);
    lines_.edit();
    f.setText(text);  // the entry handler below for a price, quantity, discount or tax rate
}

void DocumentModel::totalLinesIntoHeader() {
    if (!header_.active() || !lines_.active() || !hasHeaderField(QStringLiteral("JE"))) return;
    double total = 0;
    // The amounts of both cJE and JE are added, for whichever of them the lines have.
    for (const QString& amount : {QStringLiteral("cJE"), QStringLiteral("JE")})
        if (hasLineField(amount)) total += lines_.sum(amount);
    total = RoundMoney(total);
    // The total is compared after rounding, so an unchanged total starts no header edit.
    if (floatOf(header_, QStringLiteral("JE")) == total) return;
    Guard quiet(*this);
    header_.edit();
    setIf(header_, QStringLiteral("JE"), Value(total));
}

void DocumentModel::lineTextEntered(Field& field, const QString& text) {
    field.setAsString(text);
    const DataSetState s = lines_.state();
    // The line is posted only once it has an item code, so a price typed into an empty line stays
    // in edit.
    if ((s == DataSetState::Edit || s == DataSetState::Insert) && !textOf(lines_, config_.itemCodeField).isEmpty()) lines_.post();
}

void DocumentModel::lineFieldChanged(Field* field) {
    if (quiet_ || !field) return;
    if (hooks_) hooks_->LineFieldChanged(*this, *field);
    if (!traits_.goodsLookup) return;
    const DataSetState s = lines_.state();
    // Only the item code field triggers a look-up, and only while the line edits; a cleared code
    // looks up nothing.
    if (!sameName(field->fieldName(), config_.itemCodeField) || (s != DataSetState::Edit && s != DataSetState::Insert)) return;
    const QString code = field->asString();
    if (!code.isEmpty()) lookupGoods(code);
}

void DocumentModel::headerFieldChanged(Field* field) {
    if (quiet_ || !field) return;
    if (hooks_) hooks_->HeaderFieldChanged(*this, *field);
}

void DocumentModel::goodsCodeEntered(const QString& code) {
    {
        // The code is written quietly, so lineFieldChanged does not run a second look-up for the
        // same code.
        Guard quiet(*this);
        lines_.edit();
        lines_.fieldByName(config_.itemCodeField).setValue(Value(code.toStdString()));
    }
    setModified(true);
    if (!code.isEmpty()) lookupGoods(code);
}

void DocumentModel::goodsPicked(std::int64_t goodsId) {
    // A pick into a window that is not editable is ignored without a message.
    if (!actionState().editable) return;
    const std::optional<GoodsRow> goods = services_.GoodsById(goodsId, context_.attrFields);
    if (!goods) {
        tell(QStringLiteral("该货品不存在！"));
        return;
    }
    applyGoods(*goods);
    setModified(true);
}

void DocumentModel::lookupGoods(const QString& code) {
    const std::optional<GoodsRow> goods = services_.GoodsByCode(code, context_.attrFields);
    if (!goods) {
        {
            Guard quiet(*this);
            // For an unknown code, the code is cleared and the line number set to 0 quietly,
            // before the message.
            setIf(lines_, config_.itemCodeField, Value());
            if (!config_.lineNoField.isEmpty()) setIf(lines_, config_.lineNoField, Value(0));
        }
        tell(QStringLiteral("该货品不存在！"));
        emit focusLine(0);
        return;
    }
    applyGoods(*goods);
}

void DocumentModel::applyGoods(const GoodsRow& g) {
    // Writing under Guard keeps these fields from calling LineFieldChanged or starting another
    // look-up. AfterGoodsLookup is where a document adds to the line.
    Guard quiet(*this);
    lines_.edit();
    setIf(lines_, QStringLiteral("HPID"), Value(g.id));
    setIf(lines_, config_.itemCodeField, Value(g.bh.toStdString()));
    setIf(lines_, QStringLiteral("aPM"), Value(g.pm.toStdString()));
    setIf(lines_, QStringLiteral("aGG"), Value(g.gg.toStdString()));
    setIf(lines_, QStringLiteral("aDW"), Value(g.dw.toStdString()));
    setIf(lines_, QStringLiteral("TypeName"), Value(g.typeName.toStdString()));
    setIf(lines_, QStringLiteral("HPHSFSID"), Value(g.hphsfsid));
    for (const auto& [name, value] : g.attributes) setIf(lines_, name, Value(value.toStdString()));
    const LinePrice price = PriceByRule(traits_.pricing, g, textOf(header_, QStringLiteral("PriceLevel")));
    const std::int64_t warehouse = std::int64_t(headerFloat(QStringLiteral("CKID")));
    // Average prices are asked for at the header's date and warehouse, with CKID read as a number
    // and truncated.
    if (price.priceFromAverage) setIf(lines_, QStringLiteral("DJ"), Value(services_.AveragePrice(g.id, headerDate(), warehouse)));
    else if (price.dj) setIf(lines_, QStringLiteral("DJ"), Value(*price.dj));
    if (price.costFromAverage) setIf(lines_, QStringLiteral("CBDJ"), Value(services_.AveragePrice(g.id, headerDate(), warehouse)));
    else if (price.cbdj) setIf(lines_, QStringLiteral("CBDJ"), Value(*price.cbdj));
    if (traits_.stockCount) setIf(lines_, QStringLiteral("KCSL"), Value(services_.StockQty(g.id, headerDate(), warehouse)));
    if (hooks_) hooks_->AfterGoodsLookup(*this, lines_, g);
    emit changed();
}

bool DocumentModel::barcodeEntered(const QString& barcode, const QString& quantityText) {
    if (barcode.trimmed().isEmpty()) {
        tell(QStringLiteral("条码不能为空！"));
        return false;
    }
    if (quantityText.trimmed().isEmpty()) {
        tell(QStringLiteral("数量不能为空！"));
        return false;
    }
    if (!actionState().barcode) return false;
    bool ok = false;
    // Thousands separators are removed before parsing, so "1,200" reads as 1200.
    const double quantity = QString(quantityText).remove(u',').trimmed().toDouble(&ok);
    if (!ok) {
        tell(QStringLiteral("“") + quantityText + QStringLiteral("”不是有效的浮点数"));
        return false;
    }
    const std::optional<GoodsRow> goods = services_.GoodsByBarcode(barcode.trimmed(), context_.attrFields);
    if (!goods) {
        tell(QStringLiteral("输入的货品条码不正确，请重新输入！"));
        return false;
    }
    // The search starts at the current line, not the first. The first line from there without an
    // item code is reused; if there is none, a line is appended.
    lines_.checkBrowseMode();
    bool found = false;
    while (!lines_.isEmpty() && !lines_.eof()) {
        if (textOf(lines_, config_.itemCodeField).isEmpty()) {
            found = true;
            break;
        }
        lines_.next();
    }
    if (found) lines_.edit();
    else lines_.append();
    applyGoods(*goods);  // the price stays the one the document's rule gives
    setIf(lines_, QStringLiteral("SL"), Value(quantity));
    lines_.post();
    setModified(true);
    // Moving on means the next scanned barcode starts its search after this line.
    lines_.next();
    return true;
}

void DocumentModel::amountEntered(double amount) {
    if (!actionState().editable || lines_.isEmpty()) return;
    const std::optional<double> price =
        PriceFromAmount(amount, floatOf(lines_, QStringLiteral("SL")), floatOf(lines_, QStringLiteral("NZK")));
    // DJ is written only when it differs, so an unchanged amount starts no edit.
    if (!price || floatOf(lines_, QStringLiteral("DJ")) == *price) return;
    lines_.edit();
    lines_.fieldByName(QStringLiteral("DJ")).setValue(Value(*price));
}

void DocumentModel::setLinesValue(const QString& field, double value) {
    if (!lines_.active() || !hasLineField(field)) return;
    lines_.checkBrowseMode();
    // A bookmark is taken only when there are lines, and it is restored only if it is still valid.
    const auto mark = lines_.isEmpty() ? ClientDataSet::Bookmark{} : lines_.bookmark();
    lines_.disableControls();
    for (lines_.first(); !lines_.eof(); lines_.next()) {
        lines_.edit();
        lines_.fieldByName(field).setValue(Value(value));
        lines_.post();
    }
    if (!lines_.isEmpty() && lines_.bookmarkValid(mark)) lines_.gotoBookmark(mark);
    lines_.enableControls();
}

// --- Save ---

bool DocumentModel::commitPendingLine() {
    if (lines_.state() == DataSetState::Insert) {
        bool filled = true;
        // The key fields default to the item code alone. A pending inserted line missing any key
        // is cancelled; a key that is not a field of the lines is ignored.
        const QStringList keys = config_.keyFields.isEmpty() ? QStringList{config_.itemCodeField} : config_.keyFields;
        for (const QString& k : keys)
            if (const Field* f = lines_.findField(k); f && isEmptyValue(*f)) filled = false;
        if (filled) lines_.post();
        else lines_.cancel();
    } else if (lines_.state() == DataSetState::Edit) {
        lines_.post();
    }
    return true;
}

void DocumentModel::dropBlankLinesBeforeTakenOnes() {
    if (!traits_.blankLines || !lines_.active()) return;
    lines_.checkBrowseMode();
    removeBlankLines();
    lines_.first();
    emit changed();
}

// Blank lines are those nobody typed into: no goods, no quantity, no price.
void DocumentModel::removeBlankLines() {
    if (!hasLineField(config_.itemCodeField)) return;
    // Walking from the last row to the first means a deletion never shifts a row that is still to
    // be visited.
    for (int row = lines_.recordCount(); row >= 1; --row) {
        lines_.setRecNo(row);
        const bool blank = textOf(lines_, config_.itemCodeField).isEmpty() && floatOf(lines_, QStringLiteral("SL")) == 0 &&
                           floatOf(lines_, QStringLiteral("DJ")) == 0;
        if (blank) lines_.deleteRecord();
    }
}

bool DocumentModel::checkLines() {
    const bool hasCode = hasLineField(config_.itemCodeField);
    double total = 0;
    int n = 1;
    // n counts lines in order from 1, so lines numbered 1, 3, 4 become 1, 2, 3.
    for (lines_.first(); !lines_.eof(); lines_.next(), ++n) {
        if (hasCode && textOf(lines_, config_.itemCodeField).isEmpty()) {
            tell(QStringLiteral("明细的第") + QString::number(n) + QStringLiteral("行货品编号为空，不能保存！"));
            return false;
        }
        if (!config_.lineNoField.isEmpty() && hasLineField(config_.lineNoField) &&
            int(floatOf(lines_, config_.lineNoField)) != n) {
            lines_.edit();
            lines_.fieldByName(config_.lineNoField).setValue(Value(n));
            lines_.post();
        }
        // Both amount columns are added per line. The rounded total goes into both JE and cJE of
        // the header, for whichever it has.
        total += floatOf(lines_, QStringLiteral("cJE")) + floatOf(lines_, QStringLiteral("JE"));
    }
    lines_.first();
    total = RoundMoney(total);
    if (hasHeaderField(QStringLiteral("JE")) || hasHeaderField(QStringLiteral("cJE"))) {
        header_.edit();
        setIf(header_, QStringLiteral("JE"), Value(total));
        setIf(header_, QStringLiteral("cJE"), Value(total));
    }
    return true;
}

bool DocumentModel::checkNegativeStock() {
    struct Group {
        std::int64_t goods = 0, warehouse = 0;
        double quantity = 0;
        QStringList lineNumbers;
        QString code, name;
    };
    std::vector<Group> groups;
    const std::int64_t warehouse = std::int64_t(headerFloat(traits_.stockCheckWarehouseField));
    for (lines_.first(); !lines_.eof(); lines_.next()) {
        if (textOf(lines_, config_.itemCodeField).isEmpty()) continue;
        const std::int64_t goods = std::int64_t(floatOf(lines_, QStringLiteral("HPID")));
        // The warehouse is the header's single field, so in practice lines group by goods alone
        // and their quantities add up.
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.goods == goods && g.warehouse == warehouse; });
        if (it == groups.end()) {
            groups.push_back({goods, warehouse, 0, {}, textOf(lines_, config_.itemCodeField), textOf(lines_, QStringLiteral("aPM"))});
            it = groups.end() - 1;
        }
        it->quantity += floatOf(lines_, QStringLiteral("SL"));
        it->lineNumbers << textOf(lines_, config_.lineNoField);
    }
    lines_.first();
    QStringList entries;
    const QDate date = headerDate();
    for (const Group& g : groups) {
        const double stock = services_.StockQty(g.goods, date, g.warehouse);
        // Stock minus the document's quantity: stock 5 with lines of 3 and 4 gives -2, so that
        // goods item is listed.
        if (stock - g.quantity < 0)
            entries << QStringLiteral("序号：") + g.lineNumbers.join(u',') + QStringLiteral("|编号：") + g.code +
                           QStringLiteral("|货品名称：") + g.name + QStringLiteral("(库存数为：") +
                           QString::number(stock, 'g', 15) + QStringLiteral(")");
    }
    if (entries.isEmpty()) return true;
    // The question's default answer is Yes; Yes lets the save go on.
    return askYesNo(QStringLiteral("仓库出货后下列货品库存为负数：\n") + entries.join(u'\n') + QStringLiteral("\n继续保存单据吗？"),
                    QStringLiteral("提示"), false);
}

bool DocumentModel::checkRequiredHeader() {
    // Only controls registered through registerHeaderControl are checked, in registration order.
    // The first empty required one is reported and focused, and the check stops there.
    for (const auto& [name, label] : headerControls_) {
        if (!config_.Requires(name)) continue;
        const Field* f = header_.findField(name);
        if (!f || !isEmptyValue(*f)) continue;
        const QString upper = name.toUpper();
        const bool warehouse = upper == QLatin1String("CKID") || upper == QLatin1String("DCCID") || upper == QLatin1String("DRCID");
        // The label the window shows beside the control names the field (经手人, not the field's own 经办人).
        const QString shown = !label.isEmpty() ? label : !f->displayLabel.isEmpty() ? f->displayLabel : f->fieldName();
        const QString text = warehouse ? QStringLiteral("仓库未录入, 请继续录入!")
                                       : QStringLiteral("'") + shown + QStringLiteral("'未录入, 请继续录入!");
        prompts_.Ask({text, QStringLiteral("录入错误"), PromptButtons::Ok, PromptIcon::Warning});
        prompts_.FocusField(name);
        return false;
    }
    return true;
}

bool DocumentModel::checkCashAccount() {
    const CashDocument* doc = findCashDocument(config_.headerTable.toStdString());
    if (!doc) return true;
    auto number = [&](std::string_view name) -> double {
        const Field* f = name.empty() ? nullptr : header_.findField(QString::fromUtf8(name.data(), qsizetype(name.size())));
        return f && !f->isNull() ? f->asFloat() : 0.0;
    };
    // A document whose cash and kind fields show no movement of money needs no method or account.
    if (!MovesMoney(*doc, number(doc->cashField), static_cast<long long>(number(doc->kindField)))) return true;
    auto refuse = [&](std::string_view text, const QString& field) {
        tell(QString::fromUtf8(text.data(), qsizetype(text.size())));
        prompts_.FocusField(field);
        return false;
    };
    const std::int64_t method = std::int64_t(number("SFKFSID"));
    if (method == 0) return refuse(doc->noMethod, QStringLiteral("SFKFSID"));
    // An account already chosen is kept; otherwise the method's own account is written into the
    // header.
    if (number("ZHID") != 0) return true;
    // No account chosen: the method's own.
    const std::int64_t account = services_.MethodAccount(method);
    if (account == 0) return refuse(doc->noAccount, QStringLiteral("ZHID"));
    if (header_.state() == DataSetState::Browse) header_.edit();
    setIf(header_, QStringLiteral("ZHID"), Value(account));
    return true;
}

void DocumentModel::copyHeaderToLines() {
    if (config_.copyPairs.empty() || !lines_.active() || lines_.isEmpty()) return;
    const auto mark = lines_.bookmark();
    for (lines_.first(); !lines_.eof(); lines_.next()) {
        for (const auto& [from, to] : config_.copyPairs) {
            const Field* h = header_.findField(from);
            Field* l = lines_.findField(to);
            // Equal values are skipped, so lines that already match start no edit.
            if (!h || !l || sameValue(h->value(), l->value())) continue;
            lines_.edit();
            l->setValue(h->value());
            lines_.post();
        }
    }
    if (lines_.bookmarkValid(mark)) lines_.gotoBookmark(mark);
}

void DocumentModel::saveLinesQuietly() {
    try {
        // Failures are swallowed, because the caller shows the save's own message next.
        QDir().mkpath(QFileInfo(localFilePath()).absolutePath());
        lines_.saveToFile(localFilePath());
    } catch (const std::exception&) {
        // the save's own message follows
    }
}

bool DocumentModel::save() {
    // Nothing is saved when the model is closed, in View, or has no header.
    if (!open_ || mode_ == OpenMode::View || headerEmpty()) return false;
    if (hooks_ && !hooks_->BeforeSave(*this)) return false;
    if (!checkCashAccount()) return false;
    DocumentMethods* server = methods();
    if (!server) {
        tell(kNoServer);
        return false;
    }
    {
        Guard quiet(*this);
        commitPendingLine();
        if (traits_.blankLines) removeBlankLines();
        // Inside the Guard, removing blank lines and renumbering neither mark the document
        // modified nor call TotalField. Returning here leaves the Guard through its destructor.
        if (traits_.renumberAndTotal && !checkLines()) return false;
    }
    if (traits_.negativeStockCheck && context_.negativeStockCheck && !checkNegativeStock()) return false;
    if (!traits_.mayHaveNoLines && lines_.isEmpty()) {
        tell(QStringLiteral("单据明细为空，不能保存！"));
        return false;
    }
    if (!checkRequiredHeader()) return false;
    if (hooks_ && !hooks_->BeforeHeaderPost(*this, header_)) return false;
    DocumentSaveRequest request;
    {
        Guard quiet(*this);
        if (header_.state() != DataSetState::Browse) header_.post();
        copyHeaderToLines();
        request.headerTable = config_.headerTable;
        request.numberPrefix = config_.Prefix();
        // Any number other than the placeholder tells the server the number was drawn when the
        // document was created.
        request.numberAtCreation = billNumber() != QStringLiteral("新单");
        request.header = header_.changeLog();
        request.lines = lines_.changeLog();
    }
    // A stored document that nothing changed: there is nothing to save, which is no failure.
    if (request.header.rows.empty() && request.lines.rows.empty() && !newHeader()) {
        modified_ = false;
        emit changed();
        return true;
    }
    const DocumentResult result = server->saveDocument(request);
    if (!result.ok) {
        // On a failed save the lines are written to the local file, so what was typed can be
        // loaded again.
        saveLinesQuietly();
        tell(result.message.isEmpty() ? QStringLiteral("单据保存失败！") : result.message);
        emit changed();
        return false;
    }
    {
        Guard quiet(*this);
        header_.edit();
        setIf(header_, QStringLiteral("ID"), Value(result.id));
        if (!result.number.isEmpty()) setIf(header_, QStringLiteral("DJBH"), Value(result.number.toStdString()));
        // The stored values are written while the header is still in edit, and the post and the
        // merges below make them the row's originals.
        takeStoredHeader(result.id);
        header_.post();
        copyHeaderToLines();
        lines_.mergeChangeLog();
        header_.mergeChangeLog();
    }
    modified_ = false;
    if (mode_ == OpenMode::New || mode_ == OpenMode::NewFromList) mode_ = OpenMode::Modify;
    // The mode switches before the reload, and the reloaded lines carry the keys the server gave.
    loadLines();  // the line keys the server gave
    if (hooks_) hooks_->AfterSave(*this);
    emit changed();
    if (!result.message.isEmpty()) tell(result.message);  // a notice of the server beside the save
    return true;
}

// The header as the server stored it: the values it filled in (defaults, the number, the total)
// become the row's originals, so that the next save from this window compares what is stored.
void DocumentModel::takeStoredHeader(std::int64_t id) {
    std::vector<std::pair<QString, Value>> stored;
    try {
        stored = services_.StoredHeader(config_.headerTable, id);
    } catch (const std::exception&) {
        return;  // the save stands; a later save that finds the row changed says so
    }
    for (const auto& [name, value] : stored) {
        Field* f = header_.findField(name);
        // Only writable data fields that differ are written, so calculated and read-only fields
        // keep their local values.
        if (f && f->fieldClass() == FieldClass::Data && !f->readOnly && !sameValue(f->value(), value)) f->setValue(value);
    }
}

void DocumentModel::dropChanges() {
    Guard quiet(*this);
    // Any pending edit is cancelled first, and then cancelUpdates discards the change log, lines
    // before header.
    if (lines_.state() != DataSetState::Browse && lines_.active()) lines_.cancel();
    if (lines_.active()) lines_.cancelUpdates();
    if (header_.state() != DataSetState::Browse && header_.active()) header_.cancel();
    if (header_.active()) header_.cancelUpdates();
    modified_ = false;
}

bool DocumentModel::saveQuery() {
    const PromptAnswer answer = prompts_.Ask(
        {QStringLiteral("保存单据吗?"), QStringLiteral("单据保存"), PromptButtons::YesNoCancel, PromptIcon::Question});
    if (answer == PromptAnswer::Yes) return save();
    // Cancel, or any answer other than Yes or No, returns false so that the caller stops.
    if (answer != PromptAnswer::No) return false;
    const bool wasNew = newHeader();
    dropChanges();
    // After a new header is dropped, the current header is another one or none, so its lines are
    // loaded.
    if (wasNew) loadLines();
    emit changed();
    return true;
}

bool DocumentModel::cancelChanges() {
    if (!askYesNo(QStringLiteral("没有保存的数据会丢失，确实要取消吗？"), QStringLiteral("取消提示"), false)) return false;
    const bool wasNew = newHeader();
    dropChanges();
    if (wasNew) {
        if (mode_ == OpenMode::New || mode_ == OpenMode::NewFromList) mode_ = OpenMode::Modify;
        loadLines();
    }
    emit focusLine(0);
    emit changed();
    return true;
}

// --- Audit, unaudit, delete ---

void DocumentModel::setStoredHeader(const std::vector<std::pair<QString, Value>>& values) {
    Guard quiet(*this);
    header_.edit();
    // The server's values are written, posted and merged, so they do not count as unsaved changes.
    for (const auto& [name, value] : values) setIf(header_, name, value);
    header_.post();
    header_.mergeChangeLog();
}

bool DocumentModel::audit() {
    if (headerEmpty() || newHeader()) return false;
    const int current = flag();
    // A fully audited document gets its own message before rights are consulted.
    if (IsFullyAudited(current, context_.auditLevels)) {
        tell(QStringLiteral("本单据已经审核"));
        return false;
    }
    if (!actionState().aAudit) return false;
    if (!askYesNo(QStringLiteral("确定要审核此单据吗?"), QStringLiteral("审核单据"))) return false;
    DocumentMethods* server = methods();
    if (!server) {
        tell(kNoServer);
        return false;
    }
    // The current flag goes to the server, and the new flag comes back in r.flag.
    const DocumentResult r = server->auditDocument(config_.headerTable, headerId(), current);
    if (!r.ok) {
        tell(r.message.isEmpty() ? QStringLiteral("主表保存出错！") : r.message);
        return false;
    }
    setStoredHeader({{QStringLiteral("uFlag"), Value(r.flag)}, {QStringLiteral("AuditName"), Value(context_.userName.toStdString())}});
    emit changed();
    return true;
}

bool DocumentModel::unaudit() {
    if (headerEmpty() || newHeader()) return false;
    const int current = flag();
    if (current == 0) {
        tell(QStringLiteral("本单据已经反审！"));
        return false;
    }
    if (!actionState().aUnAudit) return false;
    if (!askYesNo(QStringLiteral("确定要反审此单据吗?"), QStringLiteral("反审单据"))) return false;
    DocumentMethods* server = methods();
    if (!server) {
        tell(kNoServer);
        return false;
    }
    const DocumentResult r = server->unauditDocument(config_.headerTable, headerId(), current);
    if (!r.ok) {
        tell(r.message.isEmpty() ? QStringLiteral("主表保存出错！") : r.message);
        return false;
    }
    setStoredHeader({{QStringLiteral("uFlag"), Value(r.flag)}});
    emit changed();
    return true;
}

bool DocumentModel::deleteDocument() {
    if (headerEmpty() || mode_ == OpenMode::View) return false;
    if (flag() != 0) {
        tell(QStringLiteral("本单据已经审核,不能删除。请反审后再删除单据"));
        return false;
    }
    if (newHeader()) {
        if (!askYesNo(QStringLiteral("确定要删除此张单吗?"), kRemoveLineCaption)) return false;
        // A header never stored is removed by cancelling it, which asks a second question.
        return cancelChanges();
    }
    if (!context_.rights.canDelete) return false;
    const int count = lines_.active() ? lines_.recordCount() : 0;
    if (!askYesNo(QStringLiteral("此张单有") + QString::number(count) + QStringLiteral("条明细！\n删除单后不能恢复数据，确定要删除此张单吗"),
                  kRemoveLineCaption))
        return false;
    DocumentMethods* server = methods();
    if (!server) {
        tell(kNoServer);
        return false;
    }
    const DocumentResult r = server->deleteDocument(config_.headerTable, headerId());
    if (!r.ok) {
        tell(r.message.isEmpty() ? QStringLiteral("单据删除失败！") : r.message);
        return false;
    }
    dropChanges();
    {
        Guard quiet(*this);
        // The header record is removed locally and merged, so it is not sent again. The lines of
        // whichever header is now current are then loaded.
        header_.deleteRecord();
        header_.mergeChangeLog();
    }
    loadLines();
    emit changed();
    return true;
}

// --- Copy ---

bool DocumentModel::copyDocument() {
    if (newHeader()) {
        tell(QStringLiteral("单据处于插入状态，不能复制！"));
        return false;
    }
    if (headerEmpty() || !lines_.active() || lines_.isEmpty()) return false;
    if (modified_ && !saveQuery()) return false;
    using Row = std::vector<std::pair<QString, Value>>;
    auto snapshot = [](const ClientDataSet& ds, const QStringList& skip) {
        Row row;
        for (int i = 0; i < ds.fieldCount(); ++i) {
            const Field* f = ds.field(i);
            // Calculated fields, fields on the skip list and null values are left out of the copy.
            if (f->isCalculated() || listed(skip, f->fieldName()) || f->isNull()) continue;
            row.emplace_back(f->fieldName(), f->value());
        }
        return row;
    };
    const Row headerRow = snapshot(header_, config_.copySkipHeader);
    std::vector<Row> lineRows;
    for (lines_.first(); !lines_.eof(); lines_.next()) lineRows.push_back(snapshot(lines_, config_.copySkipLine));
    // The new document starts without blank lines, because the copied rows are appended instead.
    if (!startNewDocument(false)) return false;
    // This Guard lasts to the end of the function, so the copied values neither mark the document
    // modified nor reach the hooks; startNewDocument already set modified_.
    Guard quiet(*this);
    for (const auto& [name, value] : headerRow)
        if (Field* f = header_.findField(name); f && !f->readOnly) f->setValue(value);
    for (const Row& row : lineRows) {
        lines_.append();
        for (const auto& [name, value] : row)
            if (Field* f = lines_.findField(name); f && !f->readOnly) f->setValue(value);
        lines_.post();
    }
    lines_.first();
    emit changed();
    return true;
}

// --- Local line files ---

QString DocumentModel::localFilePath() const {
    QString folder = context_.localFolder;
    // An empty local folder falls back to the application's folder, so the path is never relative.
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return QDir(folder).filePath(config_.formName + QStringLiteral(".cds"));
}

bool DocumentModel::saveLocalFile() {
    if (!lines_.active()) return false;
    try {
        lines_.checkBrowseMode();
        QDir().mkpath(QFileInfo(localFilePath()).absolutePath());
        lines_.saveToFile(localFilePath());
    } catch (const std::exception& e) {
        tell(QStringLiteral("保存到本地出错：") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool DocumentModel::loadLocalFile(const QString& path) {
    if (!actionState().loadLocal) return false;
    const QString failed = QStringLiteral("加载cds文件出错！");
    DataSetFileContent content;
    try {
        content = readDataSetFile(path);
    } catch (const std::exception&) {
        tell(failed);
        return false;
    }
    // A file of this document's lines has exactly the line dataset's stored columns.
    QSet<QString> fileColumns, ourColumns;
    // Only the first providerColumns entries are the stored columns; any columns after them are
    // left out.
    for (std::uint32_t k = 0; k < content.providerColumns && k < content.columns.size(); ++k)
        fileColumns.insert(QString::fromStdString(content.columns[k].name).toUpper());
    for (int i = 0; i < lines_.fieldCount(); ++i)
        if (lines_.field(i)->fieldClass() == FieldClass::Data) ourColumns.insert(lines_.field(i)->fieldName().toUpper());
    // The column names are compared upper-cased as sets, so order does not matter. A file with a
    // column missing or extra is refused.
    if (fileColumns.isEmpty() || fileColumns != ourColumns) {
        tell(failed);
        return false;
    }
    QStringList skip = config_.copySkipLine;
    // Line fields that the header fills at save are skipped as well, so they come from the current
    // header.
    for (const auto& pair : config_.copyPairs) skip << pair.second;
    {
        Guard quiet(*this);
        lines_.checkBrowseMode();
        lines_.first();
        while (!lines_.isEmpty()) lines_.deleteRecord();
        for (const DataSetFileContent::Row& row : content.rows) {
            // Rows the file records as deleted are not loaded.
            if (row.status == std::uint8_t(UpdateStatus::Deleted)) continue;
            lines_.append();
            for (std::uint32_t k = 0; k < content.providerColumns && k < row.values.size(); ++k) {
                const QString name = QString::fromStdString(content.columns[k].name);
                Field* f = lines_.findField(name);
                if (!f || f->readOnly || listed(skip, name) || row.values[k].isNull()) continue;
                f->setValue(row.values[k]);
            }
            lines_.post();
        }
        lines_.first();
    }
    setModified(true);
    emit changed();
    return true;
}

// --- Moving between documents ---

bool DocumentModel::move(int how) {
    // A document opened alone, or an empty header set, does not move.
    if (linkOpened_ || headerEmpty()) return false;
    if (modified_ && !saveQuery()) return false;
    {
        Guard quiet(*this);
        switch (how) {
        case 0: header_.first(); break;
        case 1: header_.prior(); break;
        case 2: header_.next(); break;
        // Any value other than 0, 1 or 2 goes to the last header.
        default: header_.last(); break;
        }
    }
    loadLines();
    emit changed();
    return true;
}

bool DocumentModel::first() { return move(0); }
bool DocumentModel::prior() { return move(1); }
bool DocumentModel::next() { return move(2); }
bool DocumentModel::last() { return move(3); }

}  // namespace qz::client
