// What the two reference pickers share: the tables they are set up with, the receiving
// document's datasets, the open source lines (cdsDetail), and how the chosen lines reach the
// document. A picker hands its lines over as ReferLine values: to the opener's sink when one is
// set, else appended to the document's line dataset as typed lines (aBH, SL, DJ, SRCNO, SRCSEQ).
//
// How a document opens one (the engine's OpenReferBase / OpenReferItem):
//
//     ReferSetup setup{{}, {"CGSQZB", "CGSQ", "CGSH"}, &header, &lines, {}};
//     OpenReferPicker("TReferBaseFrm", setup);  // or "TReferItemFrm"
//
// Nothing is written to the source tables: a source line counts as taken over once the receiving
// document's lines that name it are saved.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "client/business/masterdata/ReferSql.h"
#include "client/ui/FrmRoot.h"

namespace qz::client {

class ClientDataSet;
class DBGrid;
class Field;

// One line taken over from a source document.
struct ReferLine {
    QString goodsCode;        // aBH: the document looks the goods up by it
    std::int64_t goodsId = 0; // HPID of the source line
    double quantity = 0;      // the quantity taken (never above what was left)
    double price = 0;         // DJ of the source line
    QString srcNo;            // SRCNO: the source document's DJBH
    int srcSeq = 0;           // SRCSEQ: the source line's HH
    bool operator==(const ReferLine&) const = default;
};
using ReferLineSink = std::function<void(const std::vector<ReferLine>&)>;

// Appends the lines to the document's line dataset, each posted: aBH first (the document's goods
// look-up fills the rest), then SL, DJ, SRCNO and SRCSEQ.
void AppendReferLinesTo(ClientDataSet& lines, const std::vector<ReferLine>& referLines);

struct ReferSetup {
    QString mode;  // empty from every caller
    refer::ReferTables tables;
    ClientDataSet* masterDataSet = nullptr;  // the receiving document's header
    ClientDataSet* detailDataSet = nullptr;  // its lines
    ReferLineSink sink;                      // when set, the lines go here instead
};

class TReferPicker : public TFrmRoot {
    Q_OBJECT
public:
    explicit TReferPicker(QWidget* parent = nullptr);

    virtual void SetMasterTable(const QString& name) { FTables.masterTable = name; }
    void SetDetailTable(const QString& name) { FTables.detailTable = name; }
    void SetTargetType(const QString& name) { FTables.targetType = name; }
    void Setup(const ReferSetup& setup);

    QString FMode;
    refer::ReferTables FTables;
    ClientDataSet* FMasterDataSet = nullptr;
    ClientDataSet* FDetailDataSet = nullptr;
    ReferLineSink OnReferLines;
    std::vector<ReferLine> FReferLines;  // the lines handed over last
    QString FDetailSQL;                  // the last line SQL

    ClientDataSet* cdsDetail;
    DBGrid* DBGridDetail;

    virtual QString GetDetailSQL(const QString& detailTable, const QString& targetType) = 0;

    // A Boolean tick field shows "√" when ticked and nothing otherwise.
    static void ShowAsTick(Field& flag);
    virtual bool AppendReferLines() = 0;

protected:
    // The company's audit levels a source must have passed.
    static int AuditLevel();
    // The line of cdsDetail's current row with that quantity.
    ReferLine currentLine(double quantity) const;
    // Checks the take of cdsDetail's current row against its remainder (refSL); shows why a
    // refused take is refused.
    bool takeAllowed(double take);
    // Gives the lines to the sink or the line dataset; closes cdsDetail.
    void handOver(std::vector<ReferLine> lines);
    // Closes cdsDetail and opens it on the SQL; false (and the error shown) when it failed.
    bool openDetail(const QString& sql);
};

// Creates the picker of the form key, sets it up, shows it modally and frees it. False when no
// such picker is registered.
bool OpenReferPicker(const QString& formKey, const ReferSetup& setup);

}  // namespace qz::client
