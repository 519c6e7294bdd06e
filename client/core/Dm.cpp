/*
 * Builds the client data module around the connection cn: the constructor reads the port, points
 * both connections at the local host, makes one dataset per catalogue entry, adds the catalogue's
 * computed fields and then binds each dataset's events. bindEvents ties the catalogue to each
 * dataset: get-text handlers, before-open chains that open other datasets, calc handlers, the
 * new-record defaults that newRecord fills from the server date, and prepareFields, which fills
 * field properties still unset whenever a dataset opens or changes layout. The scratch pool is
 * made on cn at its first use.
 */
#include "client/core/Dm.h"

#include "client/core/DataModuleCatalog.h"
#include "client/core/FieldLabelCatalog.h"
#include "client/core/GetTextHandlers.h"
#include "client/core/ScratchDataSetPool.h"
#include "common/DateTime.h"
#include "common/IniFile.h"

namespace qz::client {

// Null until start-up assigns it.
TData* Data = nullptr;

namespace {

// Uses the view's explicit length, so views that are not null-terminated convert correctly.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Entries are not trimmed: "a,,b" gives two names, but "a, b" gives "a" and " b".
QStringList names(std::string_view list) { return qs(list).split(QLatin1Char(','), Qt::SkipEmptyParts); }

bool listed(std::string_view list, const QString& name) { return listContains(list, name.toStdString()); }

// Lines of a document: the catalogue holds their header under the same name + "zb".
bool isLineDataSet(const QString& name) {
    // A dataset "X" counts as lines only when the catalogue also defines "Xzb".
    return findDataSetDef(dataDataSets(), (name + QStringLiteral("zb")).toStdString()) != nullptr;
}

// Key and reference columns, the kind columns, and the date of a line carry the tag 1.
bool isKeyOrKindColumn(const QString& field, bool line) {
    // The suffix test ignores case, so both "CKID" and "id" match; "RQ" counts only for line
    // datasets.
    if (field.endsWith(QLatin1String("ID"), Qt::CaseInsensitive)) return true;
    if (field.compare(QLatin1String("LX"), Qt::CaseInsensitive) == 0) return true;
    if (field.compare(QLatin1String("LB"), Qt::CaseInsensitive) == 0) return true;
    return line && field.compare(QLatin1String("RQ"), Qt::CaseInsensitive) == 0;
}

// Dates go in as dates; a text column gets the date's text.
void assignDate(Field& field, double serial) {
    if (isDateKind(field.kind()))
        field.setValue(Value(qz::DateTime{serial}));
    else
        field.setAsString(QString::fromStdString(canonicalDateText(serial)));
}

std::uint16_t configuredPort(const std::filesystem::path& homeDir) {
    // A missing key yields the default port.
    const int port = IniFile(homeDir / "SysConfig.ini").readInteger("login", "port", wire::RemoteConnection::kDefaultPort);
    // Values outside 1..65535, such as 0 or 70000, also fall back to the default instead of being
    // truncated by the 16-bit cast.
    return port > 0 && port <= 65535 ? std::uint16_t(port) : wire::RemoteConnection::kDefaultPort;
}

// A field seen for the first time takes its label, width, visibility and format from the
// catalogue; what a window set stays.
void applyFieldLabel(Field& f, const std::string& dataSet) {
    const FieldLabelDef* def = findFieldLabel(dataSet, f.fieldName().toStdString());
    if (!def) return;
    // The label is always overwritten; prepareFields calls this only while the field still has no
    // label.
    f.displayLabel = qs(def->label);
    if (f.displayWidth == 0 && def->width > 0) f.displayWidth = def->width;
    // The catalogue can only hide a field, never show one a window hid.
    if (!def->visible) f.visible = false;
    // A format is taken only for numeric kinds and only when the field has none yet.
    if (f.displayFormat.isEmpty() && !def->displayFormat.empty() && isNumericKind(f.kind()))
        f.displayFormat = qs(def->displayFormat);
}

}  // namespace

// The steps run in this order because the computed-field loop looks datasets up by name, which
// throws DataSetError for a name not yet created, and events are bound only once every dataset and
// computed field exists.
TData::TData(const std::filesystem::path& homeDir) : homeDir_(homeDir) {
    const std::uint16_t port = configuredPort(homeDir);
    cn.setServerName("XeuS.datas");
    cn.setHost("127.0.0.1");
    // Both connections share the same host and port; only the server object name differs.
    cn.setPort(port);
    CnBb.setServerName("XeuS.DatasBb");
    CnBb.setHost("127.0.0.1");
    CnBb.setPort(port);

    for (const DataSetDef& def : dataDataSets()) {
        auto ds = std::make_unique<ClientDataSet>(qs(def.name));
        ds->setConnection(&cn);
        ds->providerName = qs(def.provider);
        ds->commandText = qs(def.commandText);
        ds->packetRecords = kDataPacketRecords;
        dataSets_.push_back(std::move(ds));
    }
    for (const ComputedFieldDef& def : dataComputedFields())
        for (const QString& name : names(def.dataSets)) {
            // One field is added to each dataset the definition lists, so a name in its list
            // without a dataset raises DataSetError here.
            Field& f = dataSet(name).addField(qs(def.field), def.kind, def.size, def.fieldClass);
            applyNumberFormats(f);
        }
    for (auto& ds : dataSets_) bindEvents(*ds);
}

TData::~TData() = default;

ScratchDataSetPool& TData::scratchPool() {
    // The pool is created once, on cn with provider "pTmp", and lives until the module is freed.
    if (!scratchPool_) scratchPool_ = std::make_unique<ScratchDataSetPool>(&cn, QStringLiteral("pTmp"));
    return *scratchPool_;
}

ClientDataSet* TData::findDataSet(const QString& name) const {
    // Linear search ignoring case; the first match wins.
    for (const auto& ds : dataSets_)
        if (ds->name().compare(name, Qt::CaseInsensitive) == 0) return ds.get();
    return nullptr;
}

ClientDataSet& TData::dataSet(const QString& name) const {
    if (ClientDataSet* ds = findDataSet(name)) return *ds;
    throw DataSetError("Data has no dataset named " + name.toStdString());
}

// Calls GetServerDate with no arguments and takes the result's text; a server or connection error
// propagates.
QString TData::serverDate() { return QString::fromStdString(cn.call("GetServerDate", {}).result.asText()); }

void TData::prepareFields(ClientDataSet& ds) const {
    // Only what is still unset: a window's own settings stay.
    const bool line = isLineDataSet(ds.name());
    const std::string dataSetName = ds.name().toStdString();
    for (int i = 0; i < ds.fieldCount(); ++i) {
        Field& f = *ds.field(i);
        if (f.displayLabel.isEmpty()) applyFieldLabel(f, dataSetName);
        if (f.editFormat.isEmpty()) applyNumberFormats(f);
        // Calculated and lookup fields never get the tag; only data fields named like keys or
        // kinds do.
        if (f.fieldClass() == FieldClass::Data && isKeyOrKindColumn(f.fieldName(), line)) f.tag = 1;
    }
    for (const FieldPropertyDef& def : dataFieldProperties()) {
        if (!listed(def.dataSets, ds.name())) continue;
        for (const QString& name : names(def.fields)) {
            Field* f = ds.findField(name);
            if (!f) continue;
            switch (def.property) {
                case FieldProperty::DisplayValues:
                    // Display values and masks are applied only while empty, but a listed field is
                    // always marked as currency.
                    if (f->displayValues.isEmpty()) f->displayValues = qs(def.value);
                    break;
                case FieldProperty::EditMask:
                    if (f->editMask.isEmpty()) f->editMask = qs(def.value);
                    break;
                case FieldProperty::Currency: f->currency = true; break;
            }
        }
    }
}

TData::ReconcileDialog& TData::reconcileDialog() {
    // One function-local dialog shared by every dataset of the module; it stays empty until the
    // window layer installs one.
    static ReconcileDialog dialog;
    return dialog;
}

void TData::bindEvents(ClientDataSet& ds) {
    DataSetEvents& ev = ds.events;
    ev.onReconcileError = [](ClientDataSet& d, const ReconcileError& e) {
        // A dialog's answer decides the row; with no dialog the server's message is raised as
        // DataSetError and the apply stops.
        if (const ReconcileDialog& dialog = reconcileDialog()) return dialog(d, e);
        throw DataSetError(e.message.toStdString());
    };

    // Each matching rule adds its own entry, so a field named in two rules gets two entries.
    for (const GetTextDef& def : dataGetTexts())
        if (listed(def.dataSets, ds.name())) {
            DataSetEvents::FieldEvents fe;
            fe.field = qs(def.field);
            fe.onGetText = getTextHandler(def.rule);
            ev.fields.push_back(std::move(fe));
        }

    for (const BeforeOpenDef& def : dataBeforeOpens())
        if (listed(def.dataSets, ds.name())) {
            // The earlier handler is captured by value and called first, so several definitions
            // run in catalogue order.
            auto previous = ev.beforeOpen;
            ev.beforeOpen = [this, previous, def](ClientDataSet& d) {
                if (previous) previous(d);
                for (const QString& name : names(def.opens)) {
                    ClientDataSet& other = dataSet(name);
                    // The command text is replaced before the open; a dataset already active is
                    // not reopened and keeps its rows even when its text changed.
                    if (!def.commandText.empty()) other.commandText = qs(def.commandText);
                    if (!other.active()) other.open();
                }
            };
        }

    for (const CalcDef& def : dataCalcs())
        if (listed(def.dataSets, ds.name())) {
            auto previous = ev.onCalcFields;
            ev.onCalcFields = [previous, def](ClientDataSet& d) {
                if (previous) previous(d);
                // The product starts at 1, so with factors of 3 and 2.5 and an addend of 1 the
                // target gets 3 × 2.5 + 1 = 8.5; with no factors it gets 1 plus the addend.
                double v = 1;
                for (const QString& name : names(def.factors)) v *= d.fieldByName(name).asFloat();
                if (!def.addend.empty()) v += d.fieldByName(qs(def.addend)).asFloat();
                d.fieldByName(qs(def.target)).setAsFloat(v);
            };
        }

    for (const NewRecordDef& def : dataNewRecords())
        if (listed(def.dataSets, ds.name())) {
            // One handler is enough because newRecord itself walks every definition that lists the
            // dataset.
            ev.onNewRecord = [this](ClientDataSet& d) { newRecord(d); };
            break;
        }

    // Fields exist once the dataset is open (and change with a refresh that brings other columns):
    // give them the module's properties then. The signals come before afterOpen, or when controls
    // are enabled again; afterOpen covers an open while controls are disabled.
    auto prepare = [this, &ds] {
        if (ds.active()) prepareFields(ds);
    };
    // The dataset is the connection's context object, so the connection is removed with it and the
    // lambda never outlives the reference it holds.
    QObject::connect(&ds, &ClientDataSet::stateChanged, &ds, prepare);
    QObject::connect(&ds, &ClientDataSet::layoutChanged, &ds, prepare);
    ev.afterOpen = [this](ClientDataSet& d) { prepareFields(d); };
}

void TData::newRecord(ClientDataSet& ds) {
    // Fetched lazily, so defaults that need no date cost no round trip, and fetched at most once
    // per new record.
    std::optional<QString> date;  // read from the server once, when a default needs it
    auto today = [&]() -> const QString& {
        if (!date) date = serverDate();
        return *date;
    };
    auto serial = [&] {
        const auto s = parseDateText(today().toStdString());
        // An unparseable server date raises DataSetError carrying the text received.
        if (!s) throw DataSetError("服务器返回的日期无效：" + today().toStdString());
        return *s;
    };
    for (const NewRecordDef& def : dataNewRecords()) {
        if (!listed(def.dataSets, ds.name())) continue;
        for (const QString& name : names(def.fields)) {
            Field& f = ds.fieldByName(name);
            switch (def.value) {
                case NewRecordValue::ServerDate: assignDate(f, serial()); break;
                // Serials count days, so 9/24 = 0.375 adds 09:00 and 17.5/24 ≈ 0.729 adds 17:30.
                case NewRecordValue::ServerDate0900: assignDate(f, serial() + 9.0 / 24); break;
                case NewRecordValue::ServerDate1730: assignDate(f, serial() + 17.5 / 24); break;
                // The text is "YYYY-MM-DD": the year is its first four characters and the month
                // the two after the dash at index 4.
                case NewRecordValue::ServerYear: f.setAsString(today().left(4)); break;
                case NewRecordValue::ServerMonth: f.setAsString(today().mid(5, 2)); break;
                case NewRecordValue::RepairBillNo: {
                    // The server draws the number from the prefix "BX", today's date and the
                    // header table "Wy_ZHBXzb"; its text goes into the field as is.
                    const auto no = cn.call("GetMaxBillNo", {Value("BX"), Value(today().toStdString()), Value("Wy_ZHBXzb")});
                    f.setAsString(QString::fromStdString(no.result.asText()));
                    break;
                }
                case NewRecordValue::One:
                    // Float kinds get 1.0; every other kind is set as the integer 1.
                    if (isFloatKind(f.kind()))
                        f.setAsFloat(1);
                    else
                        f.setAsInteger(1);
                    break;
            }
        }
    }
}

}  // namespace qz::client
