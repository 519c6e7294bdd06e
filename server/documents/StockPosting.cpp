#include "server/documents/StockPosting.h"

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <utility>

#include "server/db/JetLexer.h"
#include "server/documents/DocumentMessages.h"
#include "server/documents/DocumentStore.h"
#include "server/documents/FifoCosts.h"
#include "server/documents/HeaderRules.h"
#include "server/documents/PostingSql.h"

namespace qz::server::documents {

namespace {

std::string headerText(const StoredHeader& header, std::string_view field) {
    const Value* v = field.empty() ? nullptr : header.field(field);
    return v ? v->asText() : std::string();
}

// The choices the header makes; a refusal for a posting kind the type does not have.
std::variant<PostingChoice, std::string> choiceFor(DocumentStore& store, const DocumentType& type, const StoredHeader& header) {
    if (auto refusal = postingKindRefusal(type, header)) return *refusal;
    PostingChoice c;
    if (!type.posting.kinds.empty())
        c.billType = std::string(*findPostingKind(type.posting, headerText(header, type.posting.billTypeField)));
    switch (type.posting.form) {
        case PostingForm::OtherStockChange: {
            const Value* kind = header.field("QTKCBDLXID");
            auto rs = store.select("select RKL from QTKCBDLX where ID=?", {kind ? *kind : Value()});
            c.flag = !rs.rows.empty() && rs.rows.front()[0].asBoolean() ? 1 : -1;
            break;
        }
        case PostingForm::StockCount:
            c.countDifference = c.billType == "KCPD";
            break;
        case PostingForm::Assembly:
            c.assemblySign = c.billType == "HPZZ" ? 1 : -1;
            break;
        default:
            break;
    }
    return c;
}

std::string lineText(std::int64_t hh) { return "明细的第" + std::to_string(hh) + "行"; }

std::string quantityText(double q) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", q);
    return text;
}

// Lines taken from a source document raise the taken quantity of their source line (sign 1), or
// give it back (sign -1). Raising it is refused unless the source line exists, belongs to a
// source of the document's party, holds the line's goods and leaves the quantity open.
std::optional<std::string> creditSourceLines(DocumentStore& store, const DocumentType& type, const StoredHeader& header,
                                             int sign) {
    if (type.source.lineTable.empty()) return std::nullopt;
    const std::string sourceLines(type.source.lineTable), sourceHeader(type.source.headerTable),
        party(type.source.partyField);
    struct Taken {
        std::int64_t hh = 0;  // the first line taking it
        double quantity = 0;
        std::vector<std::pair<std::int64_t, Value>> goods;  // each line's HH and HPID
    };
    std::map<std::pair<std::string, std::int64_t>, Taken> taken;  // by SRCNO, SRCSEQ
    for (const auto& line : store.select("select HH, HPID, SL, SRCNO, SRCSEQ from " + std::string(type.lineTable) +
                                             " where ZBID=? and SRCNO<>'' order by HH",
                                         {Value(header.id())})
                                .rows) {
        Taken& t = taken[{line[3].asText(), line[4].isNull() ? 0 : line[4].asInteger()}];
        if (t.goods.empty()) t.hh = line[0].asInteger();
        t.quantity += line[2].isNull() ? 0 : line[2].asFloat();
        t.goods.emplace_back(line[0].asInteger(), line[1]);
    }
    const Value* ownParty = header.field(party);
    for (const auto& [source, t] : taken) {
        const std::vector<Value> where{Value(source.second), Value(source.first)};
        const std::string inSource = " where HH=? and ZBID in (select ID from " + sourceHeader + " where DJBH=?)";
        if (sign > 0) {
            const std::string named = "（" + source.first + " 第" + std::to_string(source.second) + "行）";
            // Held until the commit: two documents taking one line read its open quantity in turn.
            const auto s = store.selectHeld("select HPID, SL, refSL from " + sourceLines + inSource, where);
            if (s.rows.empty()) return lineText(t.hh) + "引用的源单明细" + named + "不存在，不能审核！";
            const auto p = store.select("select " + party + " from " + sourceHeader + " where DJBH=?", {Value(source.first)});
            const auto partyOf = [](const Value* v) { return !v || v->isNull() ? std::int64_t(0) : v->asInteger(); };
            if (p.rows.empty() || partyOf(&p.rows[0][0]) != partyOf(ownParty))
                return lineText(t.hh) + "引用的源单" + named + "不是本单据往来单位的单据，不能审核！";
            for (const auto& [hh, goods] : t.goods)
                if (goods.isNull() || s.rows[0][0].isNull() || goods.asInteger() != s.rows[0][0].asInteger())
                    return lineText(hh) + "的货品与引用的源单明细" + named + "不同，不能审核！";
            const double open = (s.rows[0][1].isNull() ? 0 : s.rows[0][1].asFloat()) -
                                (s.rows[0][2].isNull() ? 0 : s.rows[0][2].asFloat());
            if (t.quantity > open + 1e-9)
                return lineText(t.hh) + "的数量超过引用的源单明细" + named + "的未执行数量 " + quantityText(open) +
                       "，不能审核！";
        }
        store.run("update " + sourceLines + " set refSL=iif(isnull(refSL),0,refSL)+?" + inSource,
                  {Value(sign * t.quantity), Value(source.second), Value(source.first)});
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> postDocument(DocumentStore& store, const DocumentType& type, const StoredHeader& header,
                                        const std::vector<std::string>& attributes) {
    if (type.posting.form == PostingForm::None) return std::nullopt;
    const auto choice = choiceFor(store, type, header);
    if (const auto* refusal = std::get_if<std::string>(&choice)) return *refusal;
    const std::string number = header.number();
    // Posted before (audit levels lowered since): its rows stand, with what it drew and what
    // later issues drew on them.
    if (!store.select("select top 1 ID from Inv_ItemList where DJBH=?", {Value(number)}).rows.empty()) return std::nullopt;
    for (const auto& sql : postingStatements(type, std::get<PostingChoice>(choice), attributes))
        store.runDeferred(sql, {Value(header.id())});
    if (auto refusal = drawFifoLayers(store, type, header)) return refusal;
    return creditSourceLines(store, type, header, 1);
}

void unpostDocument(DocumentStore& store, const DocumentType& type, const StoredHeader& header) {
    if (type.posting.form == PostingForm::None) return;
    const std::string number = header.number();
    // The document's ledger rows go; there were some when it was posted before.
    const bool posted = store.run(unpostingStatement(), {Value(number)}) > 0;
    if (posted) {
        creditSourceLines(store, type, header, -1);
        giveBackFifoLayers(store, header);
    }
}

}  // namespace qz::server::documents
