/*
 * Builds the report module: one dataset per report-catalogue entry on the TData connection CnBb,
 * each keeping the packet size stored with its entry. Copy definitions add a 50-character
 * calculated string column and chain a calc handler that copies the source column's value into it.
 * Once a dataset is open, prepareFields gives its fields a get-text handler chosen by name and
 * kind, again whenever the state or layout changes.
 */
#include "client/core/DmBb.h"

#include "client/core/DataModuleCatalog.h"
#include "client/core/Dm.h"
#include "client/core/GetTextHandlers.h"

namespace qz::client {

// Null until start-up assigns it.
TDataBb* DataBb = nullptr;

namespace {

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

bool isSalesman(const QString& name) {
    return name.compare(QLatin1String("YWY"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("cYWY"), Qt::CaseInsensitive) == 0;
}

// Gross margin rate and share columns of the summaries.
bool isRate(const QString& name) {
    return name.compare(QLatin1String("MLL"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("BL"), Qt::CaseInsensitive) == 0;
}

// A float field whose name ends in "JE" in any letter case.
bool isAmount(const Field& f) { return isFloatKind(f.kind()) && f.fieldName().endsWith(QLatin1String("JE"), Qt::CaseInsensitive); }

}  // namespace

TDataBb::TDataBb(TData& data) {
    for (const DataSetDef& def : dataBbDataSets()) {
        auto ds = std::make_unique<ClientDataSet>(qs(def.name));
        ds->setConnection(&data.CnBb);
        ds->providerName = qs(def.provider);
        ds->commandText = qs(def.commandText);
        ds->packetRecords = def.storedPacketRecords;
        dataSets_.push_back(std::move(ds));
    }
    for (const CopyFieldDef& def : dataBbCopies())
        for (const QString& name : qs(def.dataSets).split(QLatin1Char(','))) {
            ClientDataSet& ds = dataSet(name);
            ds.addField(qs(def.target), FieldKind::String, 50, FieldClass::Calculated);
            // The earlier calc handler is captured by value and run first, so several copies on
            // one dataset all apply.
            auto previous = ds.events.onCalcFields;
            ds.events.onCalcFields = [previous, def](ClientDataSet& d) {
                if (previous) previous(d);
                d.fieldByName(qs(def.target)).setValue(d.fieldByName(qs(def.source)).value());
            };
        }
    for (auto& ds : dataSets_) {
        ClientDataSet* d = ds.get();
        // Holds a raw pointer; the dataset is the connection's context, so the connection is
        // removed with it.
        auto prepare = [d] {
            if (d->active()) prepareFields(*d);
        };
        QObject::connect(d, &ClientDataSet::stateChanged, d, prepare);
        QObject::connect(d, &ClientDataSet::layoutChanged, d, prepare);
        d->events.afterOpen = [](ClientDataSet& set) { prepareFields(set); };
    }
}

TDataBb::~TDataBb() = default;

ClientDataSet* TDataBb::findDataSet(const QString& name) const {
    for (const auto& ds : dataSets_)
        if (ds->name().compare(name, Qt::CaseInsensitive) == 0) return ds.get();
    return nullptr;
}

ClientDataSet& TDataBb::dataSet(const QString& name) const {
    if (ClientDataSet* ds = findDataSet(name)) return *ds;
    throw DataSetError("DataBb has no dataset named " + name.toStdString());
}

void TDataBb::prepareFields(ClientDataSet& ds) {
    for (int i = 0; i < ds.fieldCount(); ++i) {
        Field& f = *ds.field(i);
        // A field that already has a handler keeps it, so preparing again after a refresh does not
        // replace a window's own handler.
        if (f.onGetText) continue;  // bound before, or by a window
        // The tests run in order and the first that matches wins: salesman names, then rate names,
        // then amounts.
        if (isSalesman(f.fieldName()))
            f.onGetText = [](Field& field, QString& text, bool) { text = salesmanText(field.asString()); };
        else if (isRate(f.fieldName()))
            f.onGetText = [](Field& field, QString& text, bool) { text = rateText(field.asString()); };
        else if (isAmount(f))
            f.onGetText = [](Field& field, QString& text, bool) {
                // Formatting follows the field's own display format at display time.
                text = amountText(field.asFloat(), field.displayFormat);
            };
    }
}

}  // namespace qz::client
