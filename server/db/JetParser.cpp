/*
 * Turns a token list into a Statement tree by recursive descent over the Jet dialect. The dialect
 * covers SELECT (with UNION, joins and subqueries), INSERT, UPDATE, DELETE, CREATE TABLE and DROP
 * TABLE. A single Parser walks its token vector with a cursor, and every error is thrown as a
 * TranslateError carrying the offending token's position. Nest guards recursion depth, and measure
 * guards the height of each finished node; both report through limitExceeded, which also stops
 * fromPrimary from retrying another reading. Along the way the parser numbers parameters by name
 * and marks literals whose values shape the parse, then hands both to the Statement.
 */
#include "server/db/JetParser.h"

#include <algorithm>
#include <array>
#include <map>

#include "common/DateTime.h"
#include "server/db/Database.h"
#include "server/db/JetLexer.h"

namespace qz::db {

namespace {

// Words that end an alias-less table reference or a select item.
constexpr std::array kClauseWords = {
    "SELECT", "FROM", "WHERE", "GROUP", "HAVING", "ORDER", "UNION", "INNER", "LEFT", "RIGHT", "FULL",
    "CROSS", "OUTER", "JOIN", "ON", "INTO", "VALUES", "SET", "AS", "AND", "OR", "NOT", "BY", "ASC", "DESC",
    "IN", "IS", "LIKE", "BETWEEN", "XOR", "EQV", "IMP", "MOD", "TOP", "DISTINCT", "DISTINCTROW", "ALL", "CASE",
    "WHEN", "THEN", "ELSE", "END", "EXISTS", "NULL", "ESCAPE"};

// Case-insensitive membership test via identEquals. name and atAliasName use it so a keyword is
// never read as a table name or alias; in "FROM t WHERE x", WHERE is not taken as t's alias.
bool isClauseWord(std::string_view w) {
    return std::any_of(kClauseWords.begin(), kClauseWords.end(), [&](const char* k) { return identEquals(w, k); });
}

// Uppercases ASCII letters only; any other byte, including the bytes of multibyte characters,
// passes through unchanged.
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

// Holds the cursor and the parameter and literal bookkeeping for one statement; statement() is the
// only entry point and should be called once per Parser.
class Parser {
public:
    // literalCount sizes literalPins_, so every pin defaults to None and only pinLiteral raises
    // one to Value; with a count of 0 the vector stays empty.
    explicit Parser(std::vector<Token> tokens, std::size_t literalCount)
        : toks_(std::move(tokens)), literalPins_(literalCount, LiteralPin::None) {}

    // Dispatches on the first word, then requires the rest of the input to be semicolons. A
    // leading "(" is also a SELECT, because a statement may start with a parenthesised select.
    std::unique_ptr<Statement> statement() {
        std::unique_ptr<Statement> st;
        if (isWord("SELECT") || isOp("(")) {
            st = std::make_unique<Statement>(Statement::Kind::Select);
            st->select = selectStatement();
        } else if (acceptWord("INSERT")) {
            st = insertStatement();
        } else if (acceptWord("UPDATE")) {
            st = updateStatement();
        } else if (acceptWord("DELETE")) {
            st = deleteStatement();
        } else if (acceptWord("CREATE")) {
            st = createStatement();
        } else if (acceptWord("DROP")) {
            expectWord("TABLE");
            st = std::make_unique<Statement>(Statement::Kind::DropTable);
            st->table = name("数据表名");
        } else {
            fail("语句应以 SELECT、INSERT、UPDATE、DELETE、CREATE 或 DROP 开头");
        }
        // Any number of trailing semicolons is allowed, e.g. "SELECT 1;;". A token other than End
        // after them is an error.
        while (acceptOp(";")) {}
        if (peek().kind != Tok::End) fail("语句结束后还有多余的内容");
        // Every distinct parameter seen during the parse is counted here, with each "?" counting
        // separately, so paramCount equals the size of paramNames.
        st->paramCount = static_cast<int>(paramNames_.size());
        st->paramNames = paramNames_;
        st->literalPins = std::move(literalPins_);
        return st;
    }

private:
    std::vector<Token> toks_;
    // Index of the next unread token; only peek, next and the accept helpers move it, apart from
    // the rewind in fromPrimary and the step back in identExpr.
    std::size_t at_ = 0;
    // One entry per parameter index, in order of first appearance; primary appends to it and looks
    // names up in it.
    std::vector<std::string> paramNames_;
    // Indexed by a token's literal number; set to Value when that literal's value changes the
    // tree, as with TOP n or an AS 'text' alias.
    std::vector<LiteralPin> literalPins_;
    // Current nesting level, raised and lowered only through Nest.
    int depth_ = 0;
    bool tooDeep_ = false;  // a limit was hit: no other reading of the text is tried

    // One level of nesting for as long as it lives.
    class Nest {
    public:
        // Increments depth and throws once it passes kMaxNesting. The count is undone before the
        // throw, because a constructor that throws never runs its destructor.
        explicit Nest(Parser& p) : p_(p) {
            if (++p_.depth_ > kMaxNesting) {
                --p_.depth_;
                p_.limitExceeded("SQL 语句的括号或子查询嵌套超过 " + std::to_string(kMaxNesting) + " 层");
            }
        }
        // Releases the level on every exit, including when an exception unwinds through the parse
        // function that owns the Nest.
        ~Nest() { --p_.depth_; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;

    private:
        Parser& p_;
    };

    // Sets tooDeep_ before throwing, so the catch in fromPrimary rethrows instead of trying a
    // subquery reading of text that is simply too deeply nested.
    [[noreturn]] void limitExceeded(const std::string& what) {
        tooDeep_ = true;
        const Token& t = peek();
        throw TranslateError(what + "（第 " + std::to_string(t.pos + 1) + " 个字符处）", t.pos);
    }

    // Sets the height of a finished node from its children; refuses a tree that grew too tall.
    template <class Node>
    void measure(Node& n) {
        // heightOf reads the heights already stored in the children, so each node must be measured
        // after its children are built, which is why measure is called only on finished nodes.
        n.height = heightOf(n);
        if (n.height > kMaxTreeHeight)
            limitExceeded("SQL 语句的嵌套超过 " + std::to_string(kMaxTreeHeight) + " 层（连续的运算也计算在内）");
    }
    ExprPtr measured(ExprPtr e) {
        measure(*e);
        return e;
    }

    // The value of this literal token decides the translation: it is part of the statement's shape.
    void pinLiteral(const Token& t) {
        // A negative literal index means the token is not tracked, so nothing is recorded.
        if (t.literal >= 0) literalPins_[std::size_t(t.literal)] = LiteralPin::Value;
    }

    const Token& peek(std::size_t ahead = 0) const {
        // Clamps to the last token, so looking past the end keeps returning it. The parse relies
        // on that token having kind End, which stops every loop.
        return toks_[std::min(at_ + ahead, toks_.size() - 1)];
    }
    // Advances except when already on the last token, so repeated reads at the end return the same
    // token.
    const Token& next() { return toks_[at_ < toks_.size() - 1 ? at_++ : at_]; }

    // The position shown to the user is 1-based (pos + 1), while the TranslateError keeps the
    // 0-based pos. At End the message says the error is at the end of the statement instead of
    // quoting text.
    [[noreturn]] void fail(const std::string& what) const {
        const Token& t = peek();
        const std::string near = t.kind == Tok::End ? "语句末尾" : "“" + t.text + "”附近";
        throw TranslateError("SQL 语句第 " + std::to_string(t.pos + 1) + " 个字符处（" + near + "）有语法错误：" + what, t.pos);
    }

    bool isWord(std::string_view w, std::size_t ahead = 0) const {
        const Token& t = peek(ahead);
        return t.kind == Tok::Ident && identEquals(t.text, w);
    }
    bool isOp(std::string_view o, std::size_t ahead = 0) const {
        const Token& t = peek(ahead);
        return t.kind == Tok::Op && t.text == o;
    }
    bool acceptWord(std::string_view w) {
        if (!isWord(w)) return false;
        ++at_;
        return true;
    }
    bool acceptOp(std::string_view o) {
        if (!isOp(o)) return false;
        ++at_;
        return true;
    }
    void expectWord(std::string_view w) {
        if (!acceptWord(w)) fail("此处应为 " + std::string(w));
    }
    void expectOp(std::string_view o) {
        if (!acceptOp(o)) fail("此处应为“" + std::string(o) + "”");
    }

    // Accepts a quoted identifier, or a bare identifier that is not a clause word; otherwise it
    // fails with the expected-thing label. It never returns without a name.
    std::string name(const char* what) {
        const Token& t = peek();
        if (t.kind == Tok::QuotedIdent || (t.kind == Tok::Ident && !isClauseWord(t.text))) {
            ++at_;
            return t.text;
        }
        fail(std::string("此处应为") + what);
    }

    bool atAliasName() const {
        const Token& t = peek();
        return t.kind == Tok::QuotedIdent || (t.kind == Tok::Ident && !isClauseWord(t.text));
    }

    // After AS, a string literal is accepted as the alias and pinned, because its text becomes
    // part of the tree. Without AS, a bare non-keyword identifier is an alias. An empty result
    // means there is no alias.
    std::string optionalAlias() {
        if (acceptWord("AS")) {
            const Token& t = peek();
            if (t.kind == Tok::String) {
                pinLiteral(t);
                ++at_;
                return t.text;
            }
            return name("别名");
        }
        if (atAliasName()) return next().text;
        return {};
    }

    // ---- SELECT ----

    SelectPtr selectStatement() {
        // Holds one nesting level for the whole select, including union branches, so nested
        // subqueries count toward kMaxNesting.
        Nest nest(*this);
        auto sel = std::make_unique<Select>();
        selectTerm(*sel);
        while (isWord("UNION")) {
            ++at_;
            sel->unionOps.push_back(acceptWord("ALL") ? "UNION ALL" : "UNION");
            selectTerm(*sel);
        }
        if (isWord("ORDER")) sel->orderBy = orderBy();
        // A lone select keeps its ORDER BY on its core. It stays on the Select when there are
        // several cores, or when the single core already brought its own ORDER BY from inside
        // parentheses, as in "(SELECT a FROM t ORDER BY a) ORDER BY b".
        if (sel->cores.size() == 1 && sel->cores[0].orderBy.empty()) {
            sel->cores[0].orderBy = std::move(sel->orderBy);
            sel->orderBy.clear();
        }
        measure(*sel);
        return sel;
    }

    // Reads one branch of a UNION, either a bare SELECT core or a parenthesised select.
    void selectTerm(Select& sel) {
        if (isOp("(")) {
            const std::size_t pos = next().pos;
            SelectPtr inner = selectStatement();
            expectOp(")");
            // A parenthesised single-core select is spliced in as a plain branch. Its ORDER BY
            // travels with the core, because selectStatement already moved it there.
            if (inner->cores.size() == 1) {
                sel.cores.push_back(std::move(inner->cores[0]));
                return;
            }
            // A parenthesised UNION inside a UNION reads as a derived table.
            SelectCore wrapper;
            auto star = std::make_unique<Expr>(Expr::Kind::Star, pos);
            wrapper.items.push_back({std::move(star), {}});
            auto from = std::make_unique<FromItem>(FromItem::Kind::Subquery);
            from->pos = pos;
            from->select = std::move(inner);
            measure(*from);
            wrapper.from.push_back(std::move(from));
            sel.cores.push_back(std::move(wrapper));
            return;
        }
        expectWord("SELECT");
        sel.cores.push_back(selectCore());
    }

    SelectCore selectCore() {
        SelectCore core;
        if (acceptWord("DISTINCT")) core.distinct = true;
        else if (isWord("DISTINCTROW")) fail("不支持 DISTINCTROW");
        else acceptWord("ALL");
        // The TOP count must be a number token with no '.', 'e' or 'E'. It is pinned before the
        // check because its value is copied into core.top and so shapes the translation.
        if (acceptWord("TOP")) {
            const Token& t = next();
            pinLiteral(t);
            if (t.kind != Tok::Number || t.text.find_first_of(".eE") != std::string::npos)
                fail("TOP 后应为整数");
            core.top = std::stoll(t.text);
            if (isWord("PERCENT")) fail("不支持 TOP n PERCENT");
        }
        do {
            SelectItem item;
            if (isOp("*")) {
                item.expr = std::make_unique<Expr>(Expr::Kind::Star, next().pos);
            } else {
                item.expr = expr();
                // Skipping the alias here keeps FROM and INTO for the clauses that follow.
                if (!isWord("FROM") && !isWord("INTO")) item.alias = optionalAlias();
            }
            core.items.push_back(std::move(item));
        } while (acceptOp(","));
        // SELECT ... INTO names a target table before FROM, in that order only.
        if (acceptWord("INTO")) core.intoTable = name("数据表名");
        if (acceptWord("FROM")) {
            do core.from.push_back(fromTerm());
            while (acceptOp(","));
        }
        if (acceptWord("WHERE")) core.where = expr();
        if (acceptWord("GROUP")) {
            expectWord("BY");
            do core.groupBy.push_back(expr());
            while (acceptOp(","));
        }
        if (acceptWord("HAVING")) core.having = expr();
        return core;
    }

    // Each item may carry ASC or DESC; with neither, desc keeps its default.
    std::vector<OrderItem> orderBy() {
        expectWord("ORDER");
        expectWord("BY");
        std::vector<OrderItem> items;
        do {
            OrderItem o;
            o.expr = expr();
            if (acceptWord("DESC")) o.desc = true;
            else acceptWord("ASC");
            items.push_back(std::move(o));
        } while (acceptOp(","));
        return items;
    }

    // Returns "INNER", "LEFT", "RIGHT" or "CROSS" and consumes the words, or returns empty with
    // nothing consumed. OUTER is optional only after LEFT and RIGHT; INNER and CROSS need JOIN
    // directly after them.
    std::string joinType() {
        if (isWord("JOIN")) { ++at_; return "INNER"; }
        if (isWord("INNER") && isWord("JOIN", 1)) { at_ += 2; return "INNER"; }
        for (const char* side : {"LEFT", "RIGHT"}) {
            if (isWord(side)) {
                if (isWord("JOIN", 1)) { at_ += 2; return side; }
                if (isWord("OUTER", 1) && isWord("JOIN", 2)) { at_ += 3; return side; }
            }
        }
        if (isWord("CROSS") && isWord("JOIN", 1)) { at_ += 2; return "CROSS"; }
        if (isWord("FULL")) fail("不支持 FULL JOIN");
        return {};
    }

    // Builds a left-deep tree: "a JOIN b ON x LEFT JOIN c ON y" becomes Join(LEFT, Join(INNER, a,
    // b), c), with each ON attached to the join it closes.
    FromPtr fromTerm() {
        Nest nest(*this);
        FromPtr left = fromPrimary();
        for (;;) {
            // The position is taken before joinType consumes the join words, so it points at the
            // first of them.
            std::size_t pos = peek().pos;
            std::string type = joinType();
            if (type.empty()) break;
            auto join = std::make_unique<FromItem>(FromItem::Kind::Join);
            join->pos = pos;
            join->joinType = type;
            join->left = std::move(left);
            join->right = fromPrimary();
            // CROSS JOIN takes no ON; every other join requires one.
            if (type != "CROSS") {
                expectWord("ON");
                join->on = expr();
            }
            measure(*join);
            left = std::move(join);
        }
        return left;
    }

    // Looks through any run of "(" at the cursor for SELECT, which separates a column list or
    // group of joins from a parenthesised query.
    bool parenOpensSelect() const {
        std::size_t k = 0;
        while (isOp("(", k)) ++k;
        return isWord("SELECT", k);
    }

    FromPtr subqueryItem(std::size_t pos) {
        auto sub = std::make_unique<FromItem>(FromItem::Kind::Subquery);
        sub->pos = pos;
        sub->select = selectStatement();
        expectOp(")");
        sub->alias = optionalAlias();
        measure(*sub);
        return sub;
    }

    // Reads a table with an optional alias, a parenthesised subquery, or a parenthesised group of
    // joins. The position recorded is that of the opening parenthesis.
    FromPtr fromPrimary() {
        std::size_t pos = peek().pos;
        if (isOp("(")) {
            ++at_;
            if (isWord("SELECT")) return subqueryItem(pos);
            // "((" opens either a group of joins or a parenthesised select: try the joins first.
            const std::size_t mark = at_;
            try {
                FromPtr inner = fromTerm();
                expectOp(")");
                inner->parenthesized = true;
                // A parenthesised single table or subquery may take an alias after ")", and that
                // alias replaces any alias given inside. A join group never takes one.
                if (inner->kind != FromItem::Kind::Join) {
                    std::string alias = optionalAlias();
                    if (!alias.empty()) inner->alias = alias;
                }
                return inner;
            } catch (const TranslateError&) {
                // Limit errors and errors that parenOpensSelect does not support are rethrown.
                // Otherwise the cursor rewinds to just after the first "(" and the text is read as
                // a subquery, whose selectStatement handles the inner parentheses.
                if (tooDeep_ || !parenOpensSelect()) throw;
                at_ = mark;
                return subqueryItem(pos);
            }
        }
        auto t = std::make_unique<FromItem>(FromItem::Kind::Table);
        t->pos = pos;
        t->table = name("数据表名");
        t->alias = optionalAlias();
        return t;
    }

    // ---- expressions, lowest precedence first ----

    ExprPtr binary(std::string op, ExprPtr a, ExprPtr b, std::size_t pos) {
        // Every binary node is measured as it is built, so long chains such as a+b+c+... hit
        // kMaxTreeHeight even without parentheses.
        auto e = std::make_unique<Expr>(Expr::Kind::Binary, pos);
        e->text = std::move(op);
        e->args.push_back(std::move(a));
        e->args.push_back(std::move(b));
        return measured(std::move(e));
    }

    // The only expression entry that takes a Nest, so each parenthesised expression, argument or
    // subexpression adds one nesting level.
    ExprPtr expr() {
        Nest nest(*this);
        return orExpr();
    }

    // OR and XOR share the lowest precedence and associate to the left: a OR b XOR c becomes (a OR
    // b) XOR c.
    ExprPtr orExpr() {
        ExprPtr left = andExpr();
        for (;;) {
            std::size_t pos = peek().pos;
            if (acceptWord("OR")) left = binary("OR", std::move(left), andExpr(), pos);
            else if (acceptWord("XOR")) left = binary("XOR", std::move(left), andExpr(), pos);
            else if (isWord("EQV") || isWord("IMP")) fail("不支持 EQV 和 IMP");
            else return left;
        }
    }

    ExprPtr andExpr() {
        ExprPtr left = notExpr();
        while (isWord("AND")) {
            std::size_t pos = next().pos;
            left = binary("AND", std::move(left), notExpr(), pos);
        }
        return left;
    }

    // NOT is right-recursive, so NOT NOT x nests. Each NOT takes a Nest, so a long run of NOTs is
    // limited like parentheses.
    ExprPtr notExpr() {
        if (isWord("NOT")) {
            Nest nest(*this);
            std::size_t pos = next().pos;
            auto e = std::make_unique<Expr>(Expr::Kind::Unary, pos);
            e->text = "NOT";
            e->args.push_back(notExpr());
            return measured(std::move(e));
        }
        return comparison();
    }

    // Comparison operators chain to the left: "a = b = c" becomes ((a = b) = c). IS [NOT] NULL,
    // [NOT] LIKE, [NOT] BETWEEN and [NOT] IN apply to the expression built so far, and each loop
    // pass adds one postfix or infix step.
    ExprPtr comparison() {
        ExprPtr left = concat();
        for (;;) {
            const Token& t = peek();
            std::size_t pos = t.pos;
            if (t.kind == Tok::Op && (t.text == "=" || t.text == "<>" || t.text == "<" || t.text == "<=" ||
                                       t.text == ">" || t.text == ">=")) {
                std::string op = next().text;
                left = binary(op, std::move(left), concat(), pos);
                continue;
            }
            if (isWord("IS")) {
                ++at_;
                auto e = std::make_unique<Expr>(Expr::Kind::IsNull, pos);
                e->negated = acceptWord("NOT");
                expectWord("NULL");
                e->args.push_back(std::move(left));
                left = measured(std::move(e));
                continue;
            }
            bool negated = false;
            // NOT is consumed here only when LIKE, IN or BETWEEN follows it; a lone NOT is left
            // for the caller.
            if (isWord("NOT") && (isWord("LIKE", 1) || isWord("IN", 1) || isWord("BETWEEN", 1))) {
                ++at_;
                negated = true;
            }
            if (acceptWord("LIKE")) {
                auto e = std::make_unique<Expr>(Expr::Kind::Like, pos);
                e->negated = negated;
                e->args.push_back(std::move(left));
                e->args.push_back(concat());
                // The ESCAPE argument is a primary, so it must be a single literal, parameter or
                // parenthesised expression.
                if (acceptWord("ESCAPE")) e->args.push_back(primary());
                left = measured(std::move(e));
                continue;
            }
            if (acceptWord("BETWEEN")) {
                auto e = std::make_unique<Expr>(Expr::Kind::Between, pos);
                e->negated = negated;
                e->args.push_back(std::move(left));
                // Both bounds are parsed at concat level, so the AND between them is not taken as
                // logical AND: "x BETWEEN 1 AND 2 AND y" becomes (x BETWEEN 1 AND 2) AND y.
                e->args.push_back(concat());
                expectWord("AND");
                e->args.push_back(concat());
                left = measured(std::move(e));
                continue;
            }
            // After IN "(", a SELECT (possibly behind more parentheses) makes an InSelect.
            // Anything else is a value list, and "IN ()" gives an InList whose only arg is the
            // tested expression.
            if (acceptWord("IN")) {
                expectOp("(");
                if (parenOpensSelectHere()) {
                    auto e = std::make_unique<Expr>(Expr::Kind::InSelect, pos);
                    e->negated = negated;
                    e->args.push_back(std::move(left));
                    e->select = selectStatement();
                    expectOp(")");
                    left = measured(std::move(e));
                } else {
                    auto e = std::make_unique<Expr>(Expr::Kind::InList, pos);
                    e->negated = negated;
                    e->args.push_back(std::move(left));
                    if (!isOp(")")) {
                        do e->args.push_back(expr());
                        while (acceptOp(","));
                    }
                    expectOp(")");
                    left = measured(std::move(e));
                }
                continue;
            }
            if (negated) fail("NOT 后应为 LIKE、IN 或 BETWEEN");
            return left;
        }
    }

    bool parenOpensSelectHere() const {
        std::size_t k = 0;
        while (isOp("(", k)) ++k;
        return isWord("SELECT", k);
    }

    // "&" binds more loosely than + and -: a & b + c becomes a & (b + c).
    ExprPtr concat() {
        ExprPtr left = additive();
        while (isOp("&")) {
            std::size_t pos = next().pos;
            left = binary("&", std::move(left), additive(), pos);
        }
        return left;
    }

    ExprPtr additive() {
        ExprPtr left = modulo();
        while (isOp("+") || isOp("-") || isOp("||")) {
            const Token& t = next();
            // "||" is stored as "&", so it reaches the resolver as a concatenation, though it
            // binds at additive level rather than at "&"'s level.
            std::string op = t.text == "||" ? "&" : t.text;
            left = binary(op, std::move(left), modulo(), t.pos);
        }
        return left;
    }

    ExprPtr modulo() {
        ExprPtr left = intDivide();
        while (isWord("MOD")) {
            std::size_t pos = next().pos;
            left = binary("MOD", std::move(left), intDivide(), pos);
        }
        return left;
    }

    ExprPtr intDivide() {
        ExprPtr left = multiplicative();
        while (isOp("\\")) {
            std::size_t pos = next().pos;
            left = binary("\\", std::move(left), multiplicative(), pos);
        }
        return left;
    }

    ExprPtr multiplicative() {
        ExprPtr left = unary();
        while (isOp("*") || isOp("/")) {
            const Token& t = next();
            left = binary(t.text, std::move(left), unary(), t.pos);
        }
        return left;
    }

    // A sign applies to a power: -2^2 becomes -(2^2). Each sign takes a Nest, so runs of signs
    // count toward the depth limit.
    ExprPtr unary() {
        if (isOp("-") || isOp("+")) {
            Nest nest(*this);
            const Token& t = next();
            auto e = std::make_unique<Expr>(Expr::Kind::Unary, t.pos);
            e->text = t.text;
            e->args.push_back(unary());
            return measured(std::move(e));
        }
        return power();
    }

    // Both operands of "^" are primaries, and it chains left: 2^3^2 becomes (2^3)^2.
    ExprPtr power() {
        ExprPtr left = primary();
        while (isOp("^")) {
            std::size_t pos = next().pos;
            left = binary("^", std::move(left), primary(), pos);
        }
        return left;
    }

    // Literal nodes copy the token's literal index, with Blob as the exception. The switch covers
    // every token kind; kinds with no expression fail.
    ExprPtr primary() {
        const Token& t = peek();
        const std::size_t pos = t.pos;
        switch (t.kind) {
        case Tok::Number: {
            auto e = std::make_unique<Expr>(Expr::Kind::Number, pos);
            e->literal = t.literal;
            e->text = next().text;
            return e;
        }
        case Tok::String: {
            auto e = std::make_unique<Expr>(Expr::Kind::String, pos);
            e->literal = t.literal;
            e->text = next().text;
            return e;
        }
        case Tok::Date: {
            // A date literal is stored in jetDateLiteral's canonical text; text it rejects fails
            // the parse.
            auto canonical = jetDateLiteral(t.text);
            if (!canonical) fail("不是日期：#" + t.text + "#");
            auto e = std::make_unique<Expr>(Expr::Kind::Date, pos);
            e->literal = t.literal;
            e->text = *canonical;
            ++at_;
            return e;
        }
        case Tok::BlobLit: {
            auto e = std::make_unique<Expr>(Expr::Kind::Blob, pos);
            e->text = next().text;
            return e;
        }
        // "?" always gets a new index. A named parameter reuses the index of an earlier
        // identEquals match. For the parameters p, ?, p the indices are 0, 1, 0, and paramCount is
        // 2.
        case Tok::Param: {
            std::string pname = next().text;
            auto e = std::make_unique<Expr>(Expr::Kind::Param, pos);
            e->text = pname;
            if (pname != "?") {
                for (std::size_t i = 0; i < paramNames_.size(); ++i)
                    if (identEquals(paramNames_[i], pname)) e->paramIndex = int(i);
            }
            // This relies on a fresh Expr having a negative paramIndex, so only unmatched
            // parameters are appended.
            if (e->paramIndex < 0) {
                e->paramIndex = int(paramNames_.size());
                paramNames_.push_back(pname);
            }
            return e;
        }
        case Tok::Op:
            if (t.text == "(") {
                ++at_;
                if (parenOpensSelectHere()) {
                    auto e = std::make_unique<Expr>(Expr::Kind::Subquery, pos);
                    e->select = selectStatement();
                    expectOp(")");
                    return measured(std::move(e));
                }
                // A parenthesised expression keeps its inner node and is only flagged
                // parenthesized; no wrapper node is added.
                ExprPtr inner = expr();
                expectOp(")");
                inner->parenthesized = true;
                return inner;
            }
            fail("此处应为表达式");
        case Tok::QuotedIdent:
        case Tok::Ident:
            return identExpr();
        case Tok::End:
            fail("此处应为表达式");
        }
        fail("此处应为表达式");
    }

    // Reads an identifier-based term: NULL, TRUE and FALSE, EXISTS, CASE, a function call, or a
    // column or qualified star.
    ExprPtr identExpr() {
        const Token& t = next();
        const std::size_t pos = t.pos;
        if (t.kind == Tok::Ident) {
            if (identEquals(t.text, "NULL")) return std::make_unique<Expr>(Expr::Kind::Null, pos);
            if (identEquals(t.text, "TRUE") || identEquals(t.text, "FALSE")) {
                auto e = std::make_unique<Expr>(Expr::Kind::Bool, pos);
                e->text = identEquals(t.text, "TRUE") ? "1" : "0";
                return e;
            }
            if (identEquals(t.text, "EXISTS")) {
                expectOp("(");
                auto e = std::make_unique<Expr>(Expr::Kind::Exists, pos);
                e->select = selectStatement();
                expectOp(")");
                return measured(std::move(e));
            }
            if (identEquals(t.text, "CASE")) return caseExpr(pos);
            // The "(" test comes before the clause-word test, so a keyword followed by "(", such
            // as LEFT(s, 3), parses as a function call.
            if (isOp("(")) return functionCall(t.text, pos);
            // The cursor steps back onto the keyword, so the error points at it rather than at the
            // token after it.
            if (isClauseWord(t.text)) {
                --at_;
                fail("此处应为表达式");
            }
        }
        std::string first = t.text;
        // Only one level of qualification is read: "t.c" and "t.*". The qualifier is kept as
        // written.
        if (acceptOp(".")) {
            if (isOp("*")) {
                ++at_;
                auto e = std::make_unique<Expr>(Expr::Kind::Star, pos);
                e->qualifier = first;
                return e;
            }
            const Token& c = next();
            if (c.kind != Tok::Ident && c.kind != Tok::QuotedIdent) fail("“.”后应为字段名");
            auto e = std::make_unique<Expr>(Expr::Kind::Column, pos);
            e->qualifier = first;
            e->text = c.text;
            return e;
        }
        auto e = std::make_unique<Expr>(Expr::Kind::Column, pos);
        e->text = first;
        return e;
    }

    // "f()" returns with no args and is not measured. "f(*)" sets star with no args. DISTINCT is
    // accepted only before the first argument.
    ExprPtr functionCall(const std::string& fname, std::size_t pos) {
        expectOp("(");
        auto e = std::make_unique<Expr>(Expr::Kind::Function, pos);
        e->text = fname;
        if (acceptOp(")")) return e;
        if (isOp("*")) {
            ++at_;
            e->star = true;
            expectOp(")");
            return e;
        }
        if (acceptWord("DISTINCT")) e->distinct = true;
        do e->args.push_back(expr());
        while (acceptOp(","));
        expectOp(")");
        return measured(std::move(e));
    }

    // args are laid out as [operand], when1, then1, when2, then2, ..., [else], with hasOperand and
    // hasElse marking the optional ends. The resolver walks the THEN values using this layout.
    ExprPtr caseExpr(std::size_t pos) {
        auto e = std::make_unique<Expr>(Expr::Kind::Case, pos);
        if (!isWord("WHEN")) {
            e->hasOperand = true;
            e->args.push_back(expr());
        }
        while (acceptWord("WHEN")) {
            e->args.push_back(expr());
            expectWord("THEN");
            e->args.push_back(expr());
        }
        if (acceptWord("ELSE")) {
            e->hasElse = true;
            e->args.push_back(expr());
        }
        expectWord("END");
        return measured(std::move(e));
    }

    // ---- other statements ----

    std::unique_ptr<Statement> insertStatement() {
        // A "(" after the table name is a column list unless it opens a SELECT, as in "INSERT INTO
        // t (SELECT ...)".
        expectWord("INTO");
        auto st = std::make_unique<Statement>(Statement::Kind::Insert);
        st->table = name("数据表名");
        if (isOp("(") && !parenOpensSelect()) {
            ++at_;
            do {
                std::string col = name("字段名");
                // A qualified column such as t.c keeps only c.
                if (acceptOp(".")) col = name("字段名");
                st->columns.push_back(col);
            } while (acceptOp(","));
            expectOp(")");
        }
        if (acceptWord("VALUES")) {
            do {
                expectOp("(");
                std::vector<ExprPtr> row;
                do row.push_back(expr());
                while (acceptOp(","));
                expectOp(")");
                st->values.push_back(std::move(row));
            } while (acceptOp(","));
        } else if (isWord("SELECT") || isOp("(")) {
            st->select = selectStatement();
        } else {
            fail("此处应为 VALUES 或 SELECT");
        }
        return st;
    }

    // An alias is read only when SET does not follow the table name directly. A join or comma
    // after the table is rejected before SET.
    std::unique_ptr<Statement> updateStatement() {
        auto st = std::make_unique<Statement>(Statement::Kind::Update);
        st->table = name("数据表名");
        if (!isWord("SET")) st->alias = optionalAlias();
        if (joinTypeAhead()) fail("不支持对联接的多个数据表 UPDATE");
        expectWord("SET");
        do {
            std::string col = name("字段名");
            if (acceptOp(".")) col = name("字段名");
            expectOp("=");
            st->columns.push_back(col);
            st->setValues.push_back(expr());
        } while (acceptOp(","));
        if (acceptWord("WHERE")) st->where = expr();
        return st;
    }

    // Detects a second source after the target table: a join keyword or a comma.
    bool joinTypeAhead() const {
        return isWord("INNER") || isWord("LEFT") || isWord("RIGHT") || isWord("JOIN") || isOp(",");
    }

    std::unique_ptr<Statement> deleteStatement() {
        auto st = std::make_unique<Statement>(Statement::Kind::Delete);
        // Accepts "DELETE * FROM t", "DELETE t.* FROM t" and "DELETE FROM t". The name before ".*"
        // is read and discarded.
        if (acceptOp("*")) {
        } else if (!isWord("FROM")) {
            name("数据表名");  // DELETE T.* FROM T
            expectOp(".");
            expectOp("*");
        }
        expectWord("FROM");
        st->table = name("数据表名");
        st->alias = optionalAlias();
        if (joinTypeAhead()) fail("不支持对联接的多个数据表 DELETE");
        if (acceptWord("WHERE")) st->where = expr();
        return st;
    }

    // Each column is a name, a type word stored in upper case, an optional size, and then NOT
    // NULL, NULL, PRIMARY KEY and DEFAULT in any order or repeated. A table-level constraint
    // fails.
    std::unique_ptr<Statement> createStatement() {
        expectWord("TABLE");
        auto st = std::make_unique<Statement>(Statement::Kind::CreateTable);
        st->table = name("数据表名");
        expectOp("(");
        do {
            if (isWord("CONSTRAINT") || isWord("PRIMARY") || isWord("UNIQUE"))
                fail("不支持数据表约束");
            ColumnDef col;
            col.name = name("字段名");
            const Token& ty = next();
            if (ty.kind != Tok::Ident) fail("此处应为字段类型");
            col.typeName = upper(ty.text);
            if (acceptOp("(")) {
                const Token& sz = next();
                if (sz.kind != Tok::Number) fail("此处应为长度");
                col.size = std::stoi(sz.text);
                // A second size number, as in DECIMAL(10, 2), is skipped; only the first becomes
                // col.size.
                if (acceptOp(",")) next();
                expectOp(")");
            }
            // DEFAULT takes a primary, so a compound default must be parenthesised.
            for (;;) {
                if (acceptWord("NOT")) { expectWord("NULL"); col.notNull = true; }
                else if (acceptWord("NULL")) {}
                else if (acceptWord("PRIMARY")) { expectWord("KEY"); col.primaryKey = true; }
                else if (acceptWord("DEFAULT")) col.defaultValue = primary();
                else break;
            }
            st->columnDefs.push_back(std::move(col));
        } while (acceptOp(","));
        expectOp(")");
        return st;
    }
};

}  // namespace

// Lexes internally and passes a literal count of 0, so the resulting literalPins is empty.
std::unique_ptr<Statement> parseJet(std::string_view sql) {
    Parser p(lexJet(sql), 0);
    return p.statement();
}

// Copies the lexed tokens into the parser and sizes literalPins_ from the lexed literal list, so
// literal indices in tokens can be pinned.
std::unique_ptr<Statement> parseJet(const LexedStatement& lexed) {
    Parser p(lexed.tokens, lexed.literals.size());
    return p.statement();
}

}  // namespace qz::db
