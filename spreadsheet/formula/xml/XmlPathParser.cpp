#include "spreadsheet/formula/xml/XmlPathParser.h"

#include "spreadsheet/formula/xml/XmlPath.h"

#include <algorithm>

namespace XmlPath {
namespace {

constexpr std::pair<std::string_view, TAxis> AxisNames[] = {
    {"ancestor", TAxis::Ancestor},
    {"ancestor-or-self", TAxis::AncestorOrSelf},
    {"attribute", TAxis::Attribute},
    {"child", TAxis::Child},
    {"descendant", TAxis::Descendant},
    {"descendant-or-self", TAxis::DescendantOrSelf},
    {"following", TAxis::Following},
    {"following-sibling", TAxis::FollowingSibling},
    {"namespace", TAxis::Namespace},
    {"parent", TAxis::Parent},
    {"preceding", TAxis::Preceding},
    {"preceding-sibling", TAxis::PrecedingSibling},
    {"self", TAxis::Self},
};

enum class TTokenKind { End, Name, Literal, Number, Symbol };

struct TToken {
    TTokenKind Kind = TTokenKind::End;
    QString Text;
    double Number = 0;
};

bool IsNameStart(QChar c) {
    return c.isLetter() || c == u'_';
}

bool IsNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.' || c.category() == QChar::Mark_NonSpacing;
}

std::vector<TToken> Tokens(const QString& text) {
    std::vector<TToken> tokens;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (true) {
        while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
            ++i;
        if (i >= n)
            break;
        const QChar c = text[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = text.indexOf(c, i + 1);
            if (end < 0)
                throw EXmlPathError{};
            tokens.push_back({TTokenKind::Literal, text.mid(i + 1, end - i - 1)});
            i = end + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && text[i + 1].isDigit())) {
            const qsizetype start = i;
            while (i < n && text[i].isDigit())
                ++i;
            if (i < n && text[i] == u'.')
                for (++i; i < n && text[i].isDigit();)
                    ++i;
            tokens.push_back({TTokenKind::Number, {}, text.mid(start, i - start).toDouble()});
        } else if (IsNameStart(c)) {
            const qsizetype start = i;
            while (i < n && IsNameChar(text[i]))
                ++i;
            // A qualified name, or a prefix with "*".
            if (i + 1 < n && text[i] == u':' && text[i + 1] != u':') {
                if (text[i + 1] == u'*') {
                    i += 2;
                } else if (IsNameStart(text[i + 1])) {
                    for (i += 2; i < n && IsNameChar(text[i]);)
                        ++i;
                }
            }
            tokens.push_back({TTokenKind::Name, text.mid(start, i - start)});
        } else {
            static constexpr std::u16string_view Pairs[] = {u"//", u"::", u"..", u"!=", u"<=", u">="};
            const auto two = std::ranges::find_if(Pairs, [&](std::u16string_view pair) {
                return i + 1 < n && text[i] == QChar(pair[0]) && text[i + 1] == QChar(pair[1]);
            });
            if (two != std::end(Pairs)) {
                tokens.push_back({TTokenKind::Symbol, text.mid(i, 2)});
                i += 2;
            } else if (QStringView(u"/|+-=<>()[].@,*$").contains(c)) {
                tokens.push_back({TTokenKind::Symbol, QString(c)});
                ++i;
            } else {
                throw EXmlPathError{};
            }
        }
    }
    tokens.push_back({});
    return tokens;
}

/// Recursive descent over the grammar of XPath 1.0, from the lowest precedence up.
class TPathParser {
public:
    explicit TPathParser(const QString& text) : FTokens(Tokens(text)) {}

    TExpression Parse() {
        TExpression expression = Or();
        if (Peek().Kind != TTokenKind::End)
            throw EXmlPathError{};
        return expression;
    }

private:
    static constexpr int MaxDepth = 200;

    std::vector<TToken> FTokens;
    size_t FAt = 0;
    int FDepth = 0;

    const TToken& Peek(size_t ahead = 0) const { return FTokens[std::min(FAt + ahead, FTokens.size() - 1)]; }
    bool IsSymbol(QStringView symbol, size_t ahead = 0) const {
        return Peek(ahead).Kind == TTokenKind::Symbol && Peek(ahead).Text == symbol;
    }
    /// Operators are only looked for after an operand, where a name such as "div" cannot be a name test.
    bool IsOperatorName(QStringView name) const { return Peek().Kind == TTokenKind::Name && Peek().Text == name; }
    bool Take(QStringView symbol) {
        if (!IsSymbol(symbol))
            return false;
        ++FAt;
        return true;
    }
    void Expect(QStringView symbol) {
        if (!Take(symbol))
            throw EXmlPathError{};
    }

    static TExpression Binary(TOperator op, TExpression left, TExpression right) {
        TExpression expression{op};
        expression.Operands.push_back(std::move(left));
        expression.Operands.push_back(std::move(right));
        return Nested(std::move(expression));
    }

    /// Sets the depth of an expression whose parts are read. A long chain of operators is refused, as is deep
    /// nesting: both would take the evaluation's recursion too deep.
    static TExpression Nested(TExpression expression) {
        int depth = 0;
        const auto deepen = [&](const std::vector<TExpression>& parts) {
            for (const TExpression& part : parts)
                depth = std::max(depth, part.Depth);
        };
        deepen(expression.Operands);
        deepen(expression.Predicates);
        for (const TStep& step : expression.Steps)
            deepen(step.Predicates);
        expression.Depth = depth + 1;
        if (expression.Depth > MaxDepth)
            throw EXmlPathError{};
        return expression;
    }

    struct TDepth {
        explicit TDepth(int& depth) : Depth(++depth) {
            if (depth > MaxDepth)
                throw EXmlPathError{};
        }
        ~TDepth() { --Depth; }
        int& Depth;
    };

    TExpression Or() {
        const TDepth depth(FDepth);
        TExpression left = And();
        while (IsOperatorName(u"or")) {
            ++FAt;
            left = Binary(TOperator::Or, std::move(left), And());
        }
        return left;
    }

    TExpression And() {
        TExpression left = Equality();
        while (IsOperatorName(u"and")) {
            ++FAt;
            left = Binary(TOperator::And, std::move(left), Equality());
        }
        return left;
    }

    TExpression Equality() {
        TExpression left = Relational();
        while (true) {
            if (Take(u"="))
                left = Binary(TOperator::Equal, std::move(left), Relational());
            else if (Take(u"!="))
                left = Binary(TOperator::NotEqual, std::move(left), Relational());
            else
                return left;
        }
    }

    TExpression Relational() {
        TExpression left = Additive();
        while (true) {
            if (Take(u"<"))
                left = Binary(TOperator::Less, std::move(left), Additive());
            else if (Take(u"<="))
                left = Binary(TOperator::LessOrEqual, std::move(left), Additive());
            else if (Take(u">"))
                left = Binary(TOperator::Greater, std::move(left), Additive());
            else if (Take(u">="))
                left = Binary(TOperator::GreaterOrEqual, std::move(left), Additive());
            else
                return left;
        }
    }

    TExpression Additive() {
        TExpression left = Multiplicative();
        while (true) {
            if (Take(u"+"))
                left = Binary(TOperator::Add, std::move(left), Multiplicative());
            else if (Take(u"-"))
                left = Binary(TOperator::Subtract, std::move(left), Multiplicative());
            else
                return left;
        }
    }

    TExpression Multiplicative() {
        TExpression left = Unary();
        while (true) {
            if (IsSymbol(u"*")) {
                ++FAt;
                left = Binary(TOperator::Multiply, std::move(left), Unary());
            } else if (IsOperatorName(u"div")) {
                ++FAt;
                left = Binary(TOperator::Divide, std::move(left), Unary());
            } else if (IsOperatorName(u"mod")) {
                ++FAt;
                left = Binary(TOperator::Modulo, std::move(left), Unary());
            } else {
                return left;
            }
        }
    }

    TExpression Unary() {
        if (Take(u"-")) {
            const TDepth depth(FDepth);
            TExpression negated{TOperator::Negate};
            negated.Operands.push_back(Unary());
            return Nested(std::move(negated));
        }
        TExpression left = PathExpression();
        while (Take(u"|"))
            left = Binary(TOperator::Union, std::move(left), PathExpression());
        return left;
    }

    bool StartsPrimary() const {
        const TToken& token = Peek();
        if (token.Kind == TTokenKind::Literal || token.Kind == TTokenKind::Number || IsSymbol(u"(") || IsSymbol(u"$"))
            return true;
        // A function call, but not a node type test.
        return token.Kind == TTokenKind::Name && IsSymbol(u"(", 1) &&
               !QStringList{"node", "text", "comment", "processing-instruction"}.contains(token.Text);
    }

    TExpression PathExpression() {
        if (!StartsPrimary())
            return LocationPath();
        TExpression filter{TOperator::Filter};
        filter.Operands.push_back(Primary());
        while (IsSymbol(u"["))
            filter.Predicates.push_back(Predicate());
        if (!IsSymbol(u"/") && !IsSymbol(u"//"))
            return filter.Predicates.empty() ? std::move(filter.Operands[0]) : Nested(std::move(filter));
        TExpression path{TOperator::Path};
        path.Operands.push_back(Nested(std::move(filter)));
        RelativeSteps(path);
        return Nested(std::move(path));
    }

    TExpression LocationPath() {
        TExpression path{TOperator::Path};
        if (IsSymbol(u"/") || IsSymbol(u"//")) {
            path.Absolute = true;
            // "/" alone is the root.
            if (IsSymbol(u"/") && !StartsStep(1)) {
                ++FAt;
                return path;
            }
            RelativeSteps(path);
            return Nested(std::move(path));
        }
        path.Steps.push_back(Step());
        if (IsSymbol(u"/") || IsSymbol(u"//"))
            RelativeSteps(path);
        return Nested(std::move(path));
    }

    bool StartsStep(size_t ahead) const {
        const TToken& token = Peek(ahead);
        return token.Kind == TTokenKind::Name || IsSymbol(u"*", ahead) || IsSymbol(u"@", ahead) ||
               IsSymbol(u".", ahead) || IsSymbol(u"..", ahead);
    }

    /// Steps that each follow a "/" or a "//".
    void RelativeSteps(TExpression& path) {
        while (IsSymbol(u"/") || IsSymbol(u"//")) {
            if (Take(u"//"))
                path.Steps.push_back({TAxis::DescendantOrSelf, TNodeTest::Node});
            else
                ++FAt;
            path.Steps.push_back(Step());
        }
    }

    TStep Step() {
        if (Take(u"."))
            return {TAxis::Self, TNodeTest::Node};
        if (Take(u".."))
            return {TAxis::Parent, TNodeTest::Node};
        TStep step;
        if (Take(u"@")) {
            step.Axis = TAxis::Attribute;
        } else if (Peek().Kind == TTokenKind::Name && IsSymbol(u"::", 1)) {
            const QString name = Peek().Text;
            const auto found = std::ranges::find_if(
                AxisNames, [&](const auto& axis) { return name == QLatin1StringView(axis.first); });
            if (found == std::end(AxisNames))
                throw EXmlPathError{};
            step.Axis = found->second;
            FAt += 2;
        }
        if (Take(u"*")) {
            step.Test = TNodeTest::AnyName;
        } else if (Peek().Kind == TTokenKind::Name) {
            const QString name = Peek().Text;
            ++FAt;
            if (Take(u"(")) {
                if (name == u"node")
                    step.Test = TNodeTest::Node;
                else if (name == u"text")
                    step.Test = TNodeTest::Text;
                else if (name == u"comment")
                    step.Test = TNodeTest::Comment;
                else if (name == u"processing-instruction")
                    step.Test = TNodeTest::Instruction;
                else
                    throw EXmlPathError{};
                if (step.Test == TNodeTest::Instruction && Peek().Kind == TTokenKind::Literal)
                    step.Name = FTokens[FAt++].Text;
                Expect(u")");
            } else if (name.endsWith(u":*")) {
                step.Test = TNodeTest::Prefix;
                step.Name = name.chopped(1);
            } else {
                step.Test = TNodeTest::Name;
                step.Name = name;
            }
        } else {
            throw EXmlPathError{};
        }
        while (IsSymbol(u"["))
            step.Predicates.push_back(Predicate());
        return step;
    }

    TExpression Predicate() {
        Expect(u"[");
        TExpression predicate = Or();
        Expect(u"]");
        return predicate;
    }

    TExpression Primary() {
        const TToken token = Peek();
        if (token.Kind == TTokenKind::Literal) {
            ++FAt;
            TExpression literal{TOperator::Literal};
            literal.Text = token.Text;
            return literal;
        }
        if (token.Kind == TTokenKind::Number) {
            ++FAt;
            TExpression number{TOperator::Number};
            number.Number = token.Number;
            return number;
        }
        if (Take(u"(")) {
            TExpression inner = Or();
            Expect(u")");
            return inner;
        }
        // No variables are bound.
        if (IsSymbol(u"$") || token.Kind != TTokenKind::Name)
            throw EXmlPathError{};
        FAt += 2;
        TExpression call{TOperator::Function};
        call.Text = token.Text;
        if (!Take(u")")) {
            do
                call.Operands.push_back(Or());
            while (Take(u","));
            Expect(u")");
        }
        return Nested(std::move(call));
    }
};

} // namespace

TExpression Parse(const QString& text) {
    return TPathParser(text).Parse();
}

} // namespace XmlPath
