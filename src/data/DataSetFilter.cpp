/*
 * Turns filter and sort texts into forms that can be applied to a recordset, with a message in
 * *error when a text is refused. For a filter, the parser pulls one token at a time from the lexer
 * and builds a FilterNode tree, in which field names are already column indices and comparison
 * literals are already converted to the column's storage. evalFilter then walks that tree for one
 * row, using three-valued logic so that nulls behave as in SQL. A sort text becomes a list of
 * SortKeys in order of priority, and quoteSortField writes names in the form parseSort reads back.
 * Trees and keys hold column indices, so they fit only a recordset with the same column layout.
 */
#include "DataSetFilter.h"

#include "CellCodec.h"

#include <algorithm>

namespace qnfa::detail {

namespace {

struct Token
{
    enum Type { End, Name, Number, String, Date, Op, LParen, RParen, Comma, Bad };
    Type type = End;
    // Content without its quotes, # signs or brackets; for a Bad token, the text reported as the
    // reason.
    QString text;
    int pos = 0; // 1-based character position, for messages
};

// Splits a filter text into tokens on demand. It never throws or stops on bad input: it returns a
// Bad token and leaves the refusal to the parser. Once the text is used up, each further call
// returns End.
class Lexer
{
public:
    explicit Lexer(const QString &s) : m_s(s) {}

    Token next()
    {
        while (m_i < m_s.size() && m_s.at(m_i).isSpace())
            ++m_i;
        Token t;
        // Set before the end check, so that End has a position too: for "a=" the missing value is
        // reported at character 3.
        t.pos = int(m_i) + 1;
        if (m_i >= m_s.size()) return t;
        const QChar c = m_s.at(m_i);
        if (c == u'(' || c == u')' || c == u',') {
            t.type = c == u'(' ? Token::LParen : c == u')' ? Token::RParen : Token::Comma;
            t.text = c;
            ++m_i;
        } else if (c == u'=' || c == u'<' || c == u'>' || c == u'!') {
            t.type = Token::Op;
            t.text = c;
            ++m_i;
            // A second "=" is joined to any of the four characters, so "==" comes out as one Op
            // token; comparison() refuses it because its table has no such operator. ">" joins
            // only after "<".
            if (m_i < m_s.size() && (m_s.at(m_i) == u'=' || (c == u'<' && m_s.at(m_i) == u'>')))
                t.text += m_s.at(m_i++);
            if (t.text == u"!") t.type = Token::Bad;
        } else if (c == u'\'' || c == u'#') {
            t.type = c == u'\'' ? Token::String : Token::Date;
            ++m_i;
            for (;;) {
                if (m_i >= m_s.size()) {
                    t.type = Token::Bad;
                    t.text = QStringLiteral("引号没有结束");
                    break;
                }
                QChar x = m_s.at(m_i++);
                if (x == c) {
                    // A doubled quote is one quote of the text: 'it''s' yields it's. Dates have no
                    // such escape, so the next # ends them.
                    if (c == u'\'' && m_i < m_s.size() && m_s.at(m_i) == u'\'') {
                        t.text += x;
                        ++m_i;
                        continue;
                    }
                    break;
                }
                t.text += x;
            }
        } else if (c == u'[') {
            // The name ends at the first "]"; the doubling that sort texts use is not read here.
            qsizetype end = m_s.indexOf(u']', m_i + 1);
            if (end < 0) {
                t.type = Token::Bad;
                t.text = QStringLiteral("方括号没有结束");
                m_i = m_s.size();
            } else {
                t.type = Token::Name;
                t.text = m_s.mid(m_i + 1, end - m_i - 1);
                m_i = end + 1;
            }
        } else if (c.isDigit() || ((c == u'-' || c == u'+' || c == u'.') && m_i + 1 < m_s.size() &&
                                   (m_s.at(m_i + 1).isDigit() || m_s.at(m_i + 1) == u'.'))) {
            t.type = Token::Number;
            qsizetype b = m_i++;
            while (m_i < m_s.size()) {
                QChar x = m_s.at(m_i);
                bool exp = (x == u'e' || x == u'E');
                // A sign inside a number is accepted only right after the exponent letter: "1e-5"
                // is one token, while "1-5" splits into 1 and -5. The shape is not checked
                // further, so "1.2.3" is also one token and its conversion is left to
                // CellConst::make.
                bool signAfterExp =
                    (x == u'-' || x == u'+') && (m_s.at(m_i - 1) == u'e' || m_s.at(m_i - 1) == u'E');
                if (!(x.isDigit() || x == u'.' || exp || signAfterExp)) break;
                ++m_i;
            }
            t.text = m_s.mid(b, m_i - b);
        } else if (c.isLetter() || c == u'_' || c.unicode() >= 0x80) {
            t.type = Token::Name;
            qsizetype b = m_i;
            // Characters from 0x80 up count as part of a name, which lets Chinese names stand
            // without brackets. The space test is needed because some spaces, such as the
            // ideographic U+3000, lie in that range and would otherwise be swallowed into the
            // name.
            while (m_i < m_s.size() &&
                   (m_s.at(m_i).isLetterOrNumber() || m_s.at(m_i) == u'_' || m_s.at(m_i) == u'.' ||
                    m_s.at(m_i).unicode() >= 0x80) &&
                   !m_s.at(m_i).isSpace())
                ++m_i;
            t.text = m_s.mid(b, m_i - b);
        } else {
            t.type = Token::Bad;
            t.text = QStringLiteral("无法识别的字符“%1”").arg(c);
            ++m_i;
        }
        return t;
    }

private:
    // A reference, not a copy: the text must outlive the lexer and the parser that holds it.
    const QString &m_s;
    qsizetype m_i = 0;
};

// Keywords are ordinary Name tokens compared without regard to case. A quoted 'and' is a String
// token and so never acts as a keyword.
bool isWord(const Token &t, const char *word)
{
    return t.type == Token::Name && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Recursive descent with one token of lookahead: expr handles "or", term "and", factor and nested
// "not" and parentheses, predicate a single condition. m_tok is the next token not yet consumed.
// Each rule returns null on failure and its callers pass the null straight up, so nothing is
// parsed after the first error.
class Parser
{
public:
    Parser(const QString &text, const Recordset &rs) : m_lex(text), m_rs(rs) { advance(); }

    std::unique_ptr<FilterNode> parseAll(QString *error)
    {
        auto node = expr();
        // A valid condition followed by anything else is refused as a whole: "a=1 b=2" fails at b
        // instead of filtering by a=1 alone.
        if (node && m_tok.type != Token::End) node = fail(QStringLiteral("多余的内容“%1”").arg(m_tok.text));
        if (!node && error)
            *error = QStringLiteral("筛选条件有误（第 %1 个字符处）：%2").arg(m_errPos).arg(m_error);
        return node;
    }

private:
    Lexer m_lex;
    const Recordset &m_rs;
    Token m_tok;
    QString m_error;
    int m_errPos = 0;
    int m_nesting = 0;
    static constexpr int kMaxDepth = 1000;

    void advance() { m_tok = m_lex.next(); }
    std::unique_ptr<FilterNode> fail(const QString &why)
    {
        // The first reason wins, since it is the one closest to the cause; the position is that of
        // the token current at that moment.
        if (m_error.isEmpty()) {
            m_error = why;
            m_errPos = m_tok.pos;
        }
        return nullptr;
    }
    std::unique_ptr<FilterNode> binary(FilterNode::Kind k, std::unique_ptr<FilterNode> l,
                                       std::unique_ptr<FilterNode> r)
    {
        auto n = std::make_unique<FilterNode>();
        n->kind = k;
        // A chain such as "a=1 and a=2 and a=3" leans to the left and gets one level deeper with
        // each operand, so a long flat condition can reach the limit just as a nested one can.
        n->depth = 1 + std::max(l ? l->depth : 0, r ? r->depth : 0);
        n->left = std::move(l);
        n->right = std::move(r);
        // Parsing, evaluating and freeing recurse along the tree: a bound keeps the stack safe.
        if (n->depth > kMaxDepth)
            return fail(QStringLiteral("筛选条件过于复杂（超过 %1 层）").arg(kMaxDepth));
        return n;
    }

    // Operands of "or" are whole terms, which is what makes "and" bind closer: "a=1 or b=2 and
    // c=3" becomes a=1 or (b=2 and c=3).
    std::unique_ptr<FilterNode> expr()
    {
        auto l = term();
        while (l && isWord(m_tok, "or")) {
            advance();
            auto r = term();
            if (!r) return nullptr;
            l = binary(FilterNode::Or, std::move(l), std::move(r));
        }
        return l;
    }
    std::unique_ptr<FilterNode> term()
    {
        auto l = factor();
        while (l && isWord(m_tok, "and")) {
            advance();
            auto r = factor();
            if (!r) return nullptr;
            l = binary(FilterNode::And, std::move(l), std::move(r));
        }
        return l;
    }
    std::unique_ptr<FilterNode> factor()
    {
        if (isWord(m_tok, "not") || m_tok.type == Token::LParen) {
            // Counts open "not"s and parentheses on the way down. The depth check in binary()
            // comes too late for these: parentheses create no node, and a node's depth is known
            // only after its operand has been parsed. The early return leaves the count raised,
            // which does no harm because the null result ends the parse.
            if (++m_nesting > kMaxDepth)
                return fail(QStringLiteral("筛选条件过于复杂（超过 %1 层）").arg(kMaxDepth));
            auto inner = nested();
            --m_nesting;
            return inner;
        }
        return predicate();
    }
    std::unique_ptr<FilterNode> nested()
    {
        if (isWord(m_tok, "not")) {
            advance();
            // Takes a factor, not an expression, so "not a=1 and b=2" negates only a=1.
            auto inner = factor();
            return inner ? binary(FilterNode::Not, std::move(inner), nullptr) : nullptr;
        }
        if (m_tok.type == Token::LParen) {
            advance();
            auto inner = expr();
            if (!inner) return nullptr;
            if (m_tok.type != Token::RParen) return fail(QStringLiteral("缺少右括号"));
            advance();
            return inner;
        }
        return predicate();
    }

    bool isLiteral(const Token &t) const
    {
        return t.type == Token::Number || t.type == Token::String || t.type == Token::Date;
    }

    // Returns -1 with the error already recorded, so callers only have to return null.
    int fieldOf(const Token &t)
    {
        int f = m_rs.fieldIndex(t.text);
        if (f < 0) fail(QStringLiteral("没有名为 %1 的字段").arg(t.text));
        return f;
    }

    std::unique_ptr<FilterNode> predicate()
    {
        if (m_tok.type == Token::Bad) return fail(m_tok.text);
        // Copied because advance() overwrites m_tok, while the name or literal is still needed
        // once the operator is known.
        Token first = m_tok;
        if (isLiteral(first)) {
            // literal op field: turned round.
            advance();
            if (m_tok.type != Token::Op) return fail(QStringLiteral("缺少比较运算符"));
            Token op = m_tok;
            advance();
            if (m_tok.type != Token::Name || isWord(m_tok, "null"))
                return fail(QStringLiteral("比较的一边应是字段名"));
            Token name = m_tok;
            advance();
            // Swapping the sides turns the operator round: "5 < a" becomes a > 5. Operators not in
            // the table (=, <>, !=) are symmetric and fall back to themselves.
            static const QHash<QString, QString> mirrored{{"<", ">"}, {">", "<"}, {"<=", ">="}, {">=", "<="}};
            return comparison(name, Token{Token::Op, mirrored.value(op.text, op.text), op.pos}, first);
        }
        if (first.type != Token::Name || isWord(first, "null"))
            return fail(first.type == Token::End ? QStringLiteral("条件不完整")
                                                 : QStringLiteral("此处应是字段名"));
        advance();
        if (isWord(m_tok, "is")) {
            advance();
            bool negate = false;
            if (isWord(m_tok, "not")) {
                negate = true;
                advance();
            }
            if (!isWord(m_tok, "null")) return fail(QStringLiteral("IS 之后应是 NULL 或 NOT NULL"));
            advance();
            return nullTest(first, negate);
        }
        bool notLike = false;
        if (isWord(m_tok, "not")) {
            advance();
            if (!isWord(m_tok, "like")) return fail(QStringLiteral("NOT 之后应是 LIKE"));
            notLike = true;
        }
        if (isWord(m_tok, "like")) {
            advance();
            if (m_tok.type != Token::String) return fail(QStringLiteral("LIKE 之后应是带引号的模式"));
            int f = fieldOf(first);
            if (f < 0) return nullptr;
            auto n = std::make_unique<FilterNode>();
            n->kind = FilterNode::Like;
            n->field = f;
            n->pattern.assign(u16(m_tok.text));
            advance();
            // NOT LIKE is a Not node over a Like node, so a null cell stays unknown and fails both
            // forms.
            return notLike ? binary(FilterNode::Not, std::move(n), nullptr) : std::move(n);
        }
        if (m_tok.type != Token::Op) return fail(QStringLiteral("缺少比较运算符"));
        Token op = m_tok;
        advance();
        if (isWord(m_tok, "null")) {
            if (op.text != u"=" && op.text != u"<>" && op.text != u"!=")
                return fail(QStringLiteral("NULL 只能用 = 或 <> 比较"));
            advance();
            // "a = null" is compiled as a null test, because a Compare node has no way to match a
            // null cell: it yields Unknown before looking at the value.
            return nullTest(first, op.text != u"=");
        }
        if (!isLiteral(m_tok))
            return fail(m_tok.type == Token::Name ? QStringLiteral("不支持两个字段之间的比较")
                                                  : QStringLiteral("此处应是数字、'文本' 或 #日期#"));
        Token lit = m_tok;
        advance();
        return comparison(first, op, lit);
    }

    std::unique_ptr<FilterNode> nullTest(const Token &name, bool negate)
    {
        int f = fieldOf(name);
        if (f < 0) return nullptr;
        auto n = std::make_unique<FilterNode>();
        n->kind = negate ? FilterNode::IsNotNull : FilterNode::IsNull;
        n->field = f;
        return n;
    }

    // Only the literal's text is converted, not its token type, so 5 and '5' give the same node
    // for a given column. Converting here means a bad value is refused when the filter is set, and
    // evaluation does not have to parse it again for each row.
    std::unique_ptr<FilterNode> comparison(const Token &name, const Token &op, const Token &lit)
    {
        int f = fieldOf(name);
        if (f < 0) return nullptr;
        static const QHash<QString, FilterNode::Op> ops{
            {"=", FilterNode::Eq}, {"<>", FilterNode::Ne}, {"!=", FilterNode::Ne}, {"<", FilterNode::Lt},
            {">", FilterNode::Gt}, {"<=", FilterNode::Le}, {">=", FilterNode::Ge}};
        auto it = ops.constFind(op.text);
        if (it == ops.cend()) return fail(QStringLiteral("无法识别的比较运算符“%1”").arg(op.text));
        auto n = std::make_unique<FilterNode>();
        n->kind = FilterNode::Compare;
        n->op = *it;
        n->field = f;
        const Column &c = RecordsetData::of(m_rs)->cols[size_t(f)];
        if (!CellConst::make(c, QVariant(lit.text), n->value)) {
            QString what = c.kind == Storage::Date ? QStringLiteral("日期") : QStringLiteral("数字");
            return fail(QStringLiteral("字段 %1 的比较值 %2 不是%3").arg(name.text, lit.text, what));
        }
        return n;
    }
};

} // namespace

// Returns null and fills *error, if given, when the text is refused. A blank text is refused as
// incomplete, so a caller that means "no filter" must not pass it here.
std::unique_ptr<FilterNode> compileFilter(const QString &text, const Recordset &rs, QString *error)
{
    Parser p(text, rs);
    return p.parseAll(error);
}

namespace {

// Three-valued, as SQL: a comparison with a null cell is unknown, and NOT unknown stays unknown.
enum Truth : uint8_t { False, True, Unknown };

// Evaluates one node for a recordset row. Example with a null and b = 2: "not (a=1 and b=3)" is
// true, because b=3 is false whatever a is, while "not a=1" stays unknown and the row is left out.
Truth eval3(const FilterNode &n, const Recordset &rs, const RecordsetData &d, int row)
{
    switch (n.kind) {
    case FilterNode::And: {
        Truth a = eval3(*n.left, rs, d, row);
        // Only False settles an AND early. After Unknown the right side must still be evaluated,
        // since it may turn the result into False, which matters under a NOT. OR mirrors this with
        // True.
        if (a == False) return False;
        Truth b = eval3(*n.right, rs, d, row);
        return b == False ? False : (a == True && b == True ? True : Unknown);
    }
    case FilterNode::Or: {
        Truth a = eval3(*n.left, rs, d, row);
        if (a == True) return True;
        Truth b = eval3(*n.right, rs, d, row);
        return b == True ? True : (a == False && b == False ? False : Unknown);
    }
    case FilterNode::Not: {
        Truth a = eval3(*n.left, rs, d, row);
        return a == Unknown ? Unknown : (a == True ? False : True);
    }
    case FilterNode::IsNull:
        return d.cols[size_t(n.field)].nulls.test(size_t(row)) ? True : False;
    case FilterNode::IsNotNull:
        return d.cols[size_t(n.field)].nulls.test(size_t(row)) ? False : True;
    case FilterNode::Like: {
        const Column &c = d.cols[size_t(n.field)];
        if (c.nulls.test(size_t(row))) return Unknown;
        // Text cells are matched in place; other kinds are first rendered by Recordset::text, so
        // the pattern applies to that text and not to the stored value.
        bool m = c.kind == Storage::Text ? likeMatch(c.view(row), n.pattern, true)
                                         : likeMatch(u16(rs.text(row, n.field)), n.pattern, true);
        return m ? True : False;
    }
    case FilterNode::Compare: {
        const Column &c = d.cols[size_t(n.field)];
        if (c.nulls.test(size_t(row))) return Unknown;
        // The sign tells how the cell stands to the literal: negative when the cell is the smaller
        // one, which is why Lt tests r < 0.
        int r = n.value.compare(c, row, true);
        bool m = false;
        switch (n.op) {
        case FilterNode::Eq:
            m = r == 0;
            break;
        case FilterNode::Ne:
            m = r != 0;
            break;
        case FilterNode::Lt:
            m = r < 0;
            break;
        case FilterNode::Gt:
            m = r > 0;
            break;
        case FilterNode::Le:
            m = r <= 0;
            break;
        case FilterNode::Ge:
            m = r >= 0;
            break;
        }
        return m ? True : False;
    }
    }
    return Unknown;
}

} // namespace

bool evalFilter(const FilterNode &n, const Recordset &rs, const RecordsetData &d, int row)
{
    // Unknown becomes false only here, at the root; doing it at an inner node would let NOT turn
    // it into a match.
    return eval3(n, rs, d, row) == True;
}

namespace {

// Returns false so that callers can report and leave in one statement.
bool sortError(QString *error, const QString &text)
{
    if (error) *error = text;
    return false;
}

bool isDirection(const QString &word)
{
    return word.compare(u"ASC", Qt::CaseInsensitive) == 0 || word.compare(u"DESC", Qt::CaseInsensitive) == 0;
}

// "[name]" from the "[" at i, "]]" standing for a "]" of the name; i ends after the closing bracket.
bool readBracketedName(const QString &text, qsizetype &i, QString &name, QString *error)
{
    for (++i; i < text.size(); ++i) {
        if (text.at(i) != u']') {
            name += text.at(i);
        } else if (i + 1 < text.size() && text.at(i + 1) == u']') {
            name += u']';
            ++i;
        } else {
            ++i;
            return true;
        }
    }
    return sortError(error, QStringLiteral("排序条件有误：方括号没有结束"));
}

// A plain name runs to the comma; a last word ASC or DESC after a blank is its direction.
void splitPlainItem(const QString &item, QString &name, QString &direction)
{
    name = item.trimmed();
    qsizetype blank = name.size() - 1;
    // Looks for the last blank in the trimmed item. A single word stops at 0 and remains a name,
    // so a field called "desc" can be sorted by. "unit price desc" gives the name "unit price" and
    // the direction desc; without a direction word the whole item is the name.
    while (blank > 0 && !name.at(blank).isSpace())
        --blank;
    if (blank > 0 && isDirection(name.mid(blank + 1))) {
        direction = name.mid(blank + 1);
        name = name.left(blank).trimmed();
    }
}

// One field of a sort text from position i, "[name]" or a plain name, with its direction. On
// return i is at the comma that ends the item, or at the end of the text.
bool parseSortItem(const QString &text, qsizetype &i, QString &name, bool &descending, QString *error)
{
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    QString direction;
    const bool bracketed = i < text.size() && text.at(i) == u'[';
    if (bracketed && !readBracketedName(text, i, name, error)) return false;
    // Searched from behind the closing bracket, so the comma in "[nvl(a, 0)] DESC" does not end
    // the item.
    const qsizetype comma = text.indexOf(u',', i);
    const qsizetype end = comma < 0 ? text.size() : comma;
    const QString item = text.mid(i, end - i);
    i = end;
    bool spaced = true; // the direction is a word of its own: "[a] DESC", not "[a]DESC"
    if (!bracketed) {
        splitPlainItem(item, name, direction);
    } else {
        direction = item.trimmed();
        // The emptiness test comes first because item.at(0) needs at least one character.
        spaced = direction.isEmpty() || item.at(0).isSpace();
    }
    // Only a bracketed name can fail here, as splitPlainItem sets a direction only when it has
    // recognised one.
    if (!direction.isEmpty() && !(spaced && isDirection(direction)))
        return sortError(
            error,
            QStringLiteral("排序条件有误：字段 %1 之后的“%2”不是 ASC 或 DESC").arg(name, item.trimmed()));
    descending = direction.compare(u"DESC", Qt::CaseInsensitive) == 0;
    return true;
}

} // namespace

bool parseSort(const QString &text, const Recordset &rs, std::vector<SortKey> &keys, QString *error)
{
    // Collected apart and moved into keys at the end, so a refused text leaves the caller's
    // previous keys untouched.
    std::vector<SortKey> out;
    if (text.trimmed().isEmpty()) {
        keys.clear();
        return true; // no sort
    }
    qsizetype i = 0;
    for (;;) {
        QString name;
        SortKey k;
        if (!parseSortItem(text, i, name, k.descending, error)) return false;
        // Also catches a trailing comma: after "a," the loop runs once more at the end of the text
        // and finds an empty name.
        if (name.isEmpty()) return sortError(error, QStringLiteral("排序条件有误：逗号之间缺少字段名"));
        k.field = rs.fieldIndex(name);
        if (k.field < 0)
            return sortError(error, QStringLiteral("排序条件有误：没有名为 %1 的字段").arg(name));
        out.push_back(k);
        if (i >= text.size()) break;
        ++i; // the comma
    }
    keys = std::move(out);
    return true;
}

QString quoteSortField(const QString &name)
{
    // Anything beyond letters, digits and underscores gets brackets. A blank alone is reason
    // enough: unquoted, a field named "total desc" would be read as total, descending. "a]b"
    // becomes "[a]]b]". An empty name gives "[]", which parseSort refuses.
    const bool plain = !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == u'_';
    });
    if (plain) return name;
    QString quoted = name;
    quoted.replace(QLatin1String("]"), QLatin1String("]]"));
    return u'[' + quoted + u']';
}

} // namespace qnfa::detail
