#include "spreadsheet/formula/xml/XmlPath.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>

namespace {

// ---- The document ----

enum class TNodeKind : uint8_t { Root, Element, Attribute, Text, Comment, Instruction };

/// Nodes are numbered in document order: an element, then its attributes, then its children.
struct TXmlNode {
    TNodeKind Kind = TNodeKind::Root;
    int Parent = -1;
    /// The qualified name of an element or attribute, or the target of a processing instruction.
    QString Name;
    QString Value;
    std::vector<int> Attributes;
    std::vector<int> Children;
    /// The number of the last node that lies within this one.
    int Last = 0;
};

class TXmlDocument {
public:
    explicit TXmlDocument(const QString& xml) {
        FNodes.push_back({});
        std::vector<int> open = {0};
        QXmlStreamReader reader(xml);
        // The pieces of one text (entities and CDATA sections break it) are gathered before it becomes a node.
        QString text;
        bool isBlank = true;
        const auto endText = [&] {
            if (!isBlank)
                Add(open.back(), {TNodeKind::Text, open.back(), {}, text});
            text.clear();
            isBlank = true;
        };
        while (!reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::Characters) {
                text += reader.text();
                isBlank = isBlank && reader.isWhitespace() && !reader.isCDATA();
                continue;
            }
            endText();
            switch (token) {
            case QXmlStreamReader::StartElement: {
                const int element =
                    Add(open.back(), {TNodeKind::Element, open.back(), reader.qualifiedName().toString()});
                for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                    const int index = int(FNodes.size());
                    FNodes.push_back({TNodeKind::Attribute, element, attribute.qualifiedName().toString(),
                                      attribute.value().toString()});
                    FNodes.back().Last = index;
                    FNodes[size_t(element)].Attributes.push_back(index);
                }
                open.push_back(element);
                break;
            }
            case QXmlStreamReader::EndElement:
                FNodes[size_t(open.back())].Last = int(FNodes.size()) - 1;
                open.pop_back();
                break;
            case QXmlStreamReader::Comment:
                Add(open.back(), {TNodeKind::Comment, open.back(), {}, reader.text().toString()});
                break;
            case QXmlStreamReader::ProcessingInstruction:
                Add(open.back(), {TNodeKind::Instruction, open.back(), reader.processingInstructionTarget().toString(),
                                  reader.processingInstructionData().toString()});
                break;
            default:
                break;
            }
        }
        if (reader.hasError() || FNodes.size() == 1)
            throw EXmlPathError{};
        FNodes[0].Last = int(FNodes.size()) - 1;
    }

    const TXmlNode& operator[](int index) const { return FNodes[size_t(index)]; }
    int Size() const { return int(FNodes.size()); }

    QString StringValue(int index) const {
        const TXmlNode& node = FNodes[size_t(index)];
        if (node.Kind != TNodeKind::Root && node.Kind != TNodeKind::Element)
            return node.Value;
        QString text;
        for (int i = index + 1; i <= node.Last; ++i)
            if (FNodes[size_t(i)].Kind == TNodeKind::Text)
                text += FNodes[size_t(i)].Value;
        return text;
    }

private:
    int Add(int parent, TXmlNode node) {
        const int index = int(FNodes.size());
        node.Last = index;
        FNodes.push_back(std::move(node));
        FNodes[size_t(parent)].Children.push_back(index);
        return index;
    }

    std::vector<TXmlNode> FNodes;
};

// ---- The expression ----

enum class TAxis {
    Ancestor,
    AncestorOrSelf,
    Attribute,
    Child,
    Descendant,
    DescendantOrSelf,
    Following,
    FollowingSibling,
    Namespace,
    Parent,
    Preceding,
    PrecedingSibling,
    Self
};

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

enum class TNodeTest { Name, AnyName, Prefix, Node, Text, Comment, Instruction };

enum class TOperator {
    Or,
    And,
    Equal,
    NotEqual,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    Add,
    Subtract,
    Multiply,
    Divide,
    Modulo,
    Negate,
    Union,
    Literal,
    Number,
    Function,
    Filter,
    Path
};

struct TStep;

struct TExpression {
    TOperator Operator = TOperator::Literal;
    std::vector<TExpression> Operands;
    /// A literal, or a function's name.
    QString Text;
    double Number = 0;
    /// Of a filter.
    std::vector<TExpression> Predicates;
    /// Of a path: it starts at the root, or from its first operand when it has one, or else at the context node.
    bool Absolute = false;
    std::vector<TStep> Steps;
    /// Of the tree below, which evaluation walks by recursion.
    int Depth = 1;
};

struct TStep {
    TAxis Axis = TAxis::Child;
    TNodeTest Test = TNodeTest::Node;
    QString Name;
    std::vector<TExpression> Predicates;
};

// ---- Reading an expression ----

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

// ---- Evaluating it ----

using TNodeSet = std::vector<int>;
using TPathValue = std::variant<TNodeSet, double, QString, bool>;

struct TContext {
    int Node = 0;
    int Position = 1;
    int Size = 1;
};

QString NumberText(double number) {
    if (std::isnan(number))
        return QStringLiteral("NaN");
    if (std::isinf(number))
        return number > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (number == std::trunc(number) && std::abs(number) < 1e15)
        return QString::number(int64_t(number));
    QString text = QString::number(number, 'f', 15);
    while (text.endsWith(u'0'))
        text.chop(1);
    return text;
}

double TextNumber(QStringView text) {
    text = text.trimmed();
    const QStringView digits = text.startsWith(u'-') ? text.mid(1) : text;
    const bool valid = !digits.isEmpty() && digits != u"." && digits.count(u'.') <= 1 &&
                       std::ranges::all_of(digits, [](QChar c) { return c.isDigit() || c == u'.'; });
    return valid ? text.toDouble() : NAN;
}

class TPathEvaluator {
public:
    /// A node that a step visits is gathered, tested and put in order: the work of several array elements.
    static constexpr int64_t NodeWorth = 4;

    TPathEvaluator(const TXmlDocument& document, const TXmlPathSpending& spend) : FDocument(document), FSpend(spend) {}

    TPathValue Evaluate(const TExpression& expression, const TContext& context) {
        switch (expression.Operator) {
        case TOperator::Or:
            return Boolean(Evaluate(expression.Operands[0], context)) ||
                   Boolean(Evaluate(expression.Operands[1], context));
        case TOperator::And:
            return Boolean(Evaluate(expression.Operands[0], context)) &&
                   Boolean(Evaluate(expression.Operands[1], context));
        case TOperator::Equal:
        case TOperator::NotEqual:
        case TOperator::Less:
        case TOperator::LessOrEqual:
        case TOperator::Greater:
        case TOperator::GreaterOrEqual:
            return Compare(expression.Operator, Evaluate(expression.Operands[0], context),
                           Evaluate(expression.Operands[1], context));
        case TOperator::Add:
        case TOperator::Subtract:
        case TOperator::Multiply:
        case TOperator::Divide:
        case TOperator::Modulo: {
            const double left = Number(Evaluate(expression.Operands[0], context));
            const double right = Number(Evaluate(expression.Operands[1], context));
            switch (expression.Operator) {
            case TOperator::Add:
                return left + right;
            case TOperator::Subtract:
                return left - right;
            case TOperator::Multiply:
                return left * right;
            case TOperator::Divide:
                return left / right;
            default:
                return std::fmod(left, right);
            }
        }
        case TOperator::Negate:
            return -Number(Evaluate(expression.Operands[0], context));
        case TOperator::Union: {
            TNodeSet left = Nodes(Evaluate(expression.Operands[0], context));
            const TNodeSet right = Nodes(Evaluate(expression.Operands[1], context));
            left.insert(left.end(), right.begin(), right.end());
            return InOrder(std::move(left));
        }
        case TOperator::Literal:
            return expression.Text;
        case TOperator::Number:
            return expression.Number;
        case TOperator::Function:
            return Call(expression, context);
        case TOperator::Filter: {
            TNodeSet nodes = Nodes(Evaluate(expression.Operands[0], context));
            for (const TExpression& predicate : expression.Predicates)
                nodes = Filtered(nodes, predicate);
            return nodes;
        }
        case TOperator::Path:
            return Path(expression, context);
        }
        return false;
    }

    static TNodeSet Nodes(TPathValue value) {
        if (TNodeSet* nodes = std::get_if<TNodeSet>(&value))
            return std::move(*nodes);
        throw EXmlPathError{};
    }

    QString String(const TPathValue& value) const {
        if (const TNodeSet* nodes = std::get_if<TNodeSet>(&value))
            return nodes->empty() ? QString() : Text(nodes->front());
        if (const double* number = std::get_if<double>(&value))
            return NumberText(*number);
        if (const bool* boolean = std::get_if<bool>(&value))
            return *boolean ? QStringLiteral("true") : QStringLiteral("false");
        return std::get<QString>(value);
    }

    /// A node's string value, which may gather the text of a large part of the document.
    QString Text(int node) const {
        FSpend(int64_t(FDocument[node].Last - node) + 1);
        return FDocument.StringValue(node);
    }

private:
    const TXmlDocument& FDocument;
    const TXmlPathSpending& FSpend;

    static TNodeSet InOrder(TNodeSet nodes) {
        std::ranges::sort(nodes);
        nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
        return nodes;
    }

    double Number(const TPathValue& value) const {
        if (const double* number = std::get_if<double>(&value))
            return *number;
        if (const bool* boolean = std::get_if<bool>(&value))
            return *boolean ? 1 : 0;
        return TextNumber(String(value));
    }

    static bool Boolean(const TPathValue& value) {
        if (const TNodeSet* nodes = std::get_if<TNodeSet>(&value))
            return !nodes->empty();
        if (const double* number = std::get_if<double>(&value))
            return *number != 0 && !std::isnan(*number);
        if (const bool* boolean = std::get_if<bool>(&value))
            return *boolean;
        return !std::get<QString>(value).isEmpty();
    }

    static bool Holds(TOperator op, double left, double right) {
        switch (op) {
        case TOperator::Equal:
            return left == right;
        case TOperator::NotEqual:
            return left != right;
        case TOperator::Less:
            return left < right;
        case TOperator::LessOrEqual:
            return left <= right;
        case TOperator::Greater:
            return left > right;
        default:
            return left >= right;
        }
    }

    static bool IsEquality(TOperator op) { return op == TOperator::Equal || op == TOperator::NotEqual; }

    /// Two values that are not node-sets.
    bool CompareSingle(TOperator op, const TPathValue& left, const TPathValue& right) const {
        if (IsEquality(op)) {
            if (std::holds_alternative<bool>(left) || std::holds_alternative<bool>(right))
                return Holds(op, Boolean(left), Boolean(right));
            if (std::holds_alternative<double>(left) || std::holds_alternative<double>(right))
                return Holds(op, Number(left), Number(right));
            return (String(left) == String(right)) == (op == TOperator::Equal);
        }
        return Holds(op, Number(left), Number(right));
    }

    /// A node-set holds when one of its nodes does.
    bool Compare(TOperator op, const TPathValue& left, const TPathValue& right) {
        const TNodeSet* leftNodes = std::get_if<TNodeSet>(&left);
        const TNodeSet* rightNodes = std::get_if<TNodeSet>(&right);
        if (!leftNodes && !rightNodes)
            return CompareSingle(op, left, right);
        if (leftNodes && std::holds_alternative<bool>(right))
            return Holds(op, !leftNodes->empty(), std::get<bool>(right));
        if (rightNodes && std::holds_alternative<bool>(left))
            return Holds(op, std::get<bool>(left), !rightNodes->empty());
        if (leftNodes && rightNodes) {
            FSpend(int64_t(leftNodes->size()) * int64_t(rightNodes->size()));
            std::vector<QString> rightTexts;
            for (const int node : *rightNodes)
                rightTexts.push_back(Text(node));
            for (const int node : *leftNodes) {
                const QString text = Text(node);
                for (const QString& other : rightTexts)
                    if (CompareSingle(op, text, other))
                        return true;
            }
            return false;
        }
        const TNodeSet& nodes = leftNodes ? *leftNodes : *rightNodes;
        const TPathValue& other = leftNodes ? right : left;
        FSpend(int64_t(nodes.size()));
        for (const int node : nodes) {
            const QString text = Text(node);
            const bool holds = leftNodes ? CompareSingle(op, text, other) : CompareSingle(op, other, text);
            if (holds)
                return true;
        }
        return false;
    }

    bool Matches(const TStep& step, int index) const {
        const TXmlNode& node = FDocument[index];
        const TNodeKind principal = step.Axis == TAxis::Attribute ? TNodeKind::Attribute : TNodeKind::Element;
        switch (step.Test) {
        case TNodeTest::Node:
            return true;
        case TNodeTest::Text:
            return node.Kind == TNodeKind::Text;
        case TNodeTest::Comment:
            return node.Kind == TNodeKind::Comment;
        case TNodeTest::Instruction:
            return node.Kind == TNodeKind::Instruction && (step.Name.isEmpty() || node.Name == step.Name);
        case TNodeTest::AnyName:
            return node.Kind == principal;
        case TNodeTest::Prefix:
            return node.Kind == principal && node.Name.startsWith(step.Name);
        case TNodeTest::Name:
            return node.Kind == principal && node.Name == step.Name;
        }
        return false;
    }

    /// The nodes of an axis, in its own order: reverse axes go back through the document.
    TNodeSet Axis(TAxis axis, int index) const {
        const TXmlNode& node = FDocument[index];
        TNodeSet nodes;
        const auto descendants = [&] {
            for (int i = index + 1; i <= node.Last; ++i)
                if (FDocument[i].Kind != TNodeKind::Attribute)
                    nodes.push_back(i);
        };
        switch (axis) {
        case TAxis::Child:
            return node.Kind == TNodeKind::Attribute ? TNodeSet() : node.Children;
        case TAxis::Attribute:
            return node.Attributes;
        case TAxis::Self:
            return {index};
        case TAxis::Parent:
            return node.Parent < 0 ? TNodeSet() : TNodeSet{node.Parent};
        case TAxis::Descendant:
            descendants();
            return nodes;
        case TAxis::DescendantOrSelf:
            nodes.push_back(index);
            descendants();
            return nodes;
        case TAxis::AncestorOrSelf:
            nodes.push_back(index);
            [[fallthrough]];
        case TAxis::Ancestor:
            for (int parent = node.Parent; parent >= 0; parent = FDocument[parent].Parent)
                nodes.push_back(parent);
            return nodes;
        case TAxis::FollowingSibling:
        case TAxis::PrecedingSibling: {
            if (node.Parent < 0 || node.Kind == TNodeKind::Attribute)
                return {};
            const std::vector<int>& siblings = FDocument[node.Parent].Children;
            const auto at = std::ranges::find(siblings, index);
            if (axis == TAxis::FollowingSibling)
                nodes.assign(at + 1, siblings.end());
            else
                nodes.assign(std::make_reverse_iterator(at), siblings.rend());
            return nodes;
        }
        case TAxis::Following:
            for (int i = node.Last + 1; i < FDocument.Size(); ++i)
                if (FDocument[i].Kind != TNodeKind::Attribute)
                    nodes.push_back(i);
            return nodes;
        case TAxis::Preceding: {
            // Before the node and not among its ancestors.
            const int start = node.Kind == TNodeKind::Attribute ? node.Parent : index;
            int ancestor = FDocument[start].Parent;
            for (int i = start - 1; i >= 0; --i) {
                if (i == ancestor) {
                    ancestor = FDocument[i].Parent;
                    continue;
                }
                if (FDocument[i].Kind != TNodeKind::Attribute)
                    nodes.push_back(i);
            }
            return nodes;
        }
        case TAxis::Namespace:
            return {};
        }
        return nodes;
    }

    /// Keeps the nodes, taken in the order of their axis, for which a predicate holds.
    TNodeSet Filtered(const TNodeSet& nodes, const TExpression& predicate) {
        TNodeSet kept;
        const int size = int(nodes.size());
        for (int i = 0; i < size; ++i) {
            const TPathValue value = Evaluate(predicate, {nodes[size_t(i)], i + 1, size});
            const double* number = std::get_if<double>(&value);
            if (number ? *number == i + 1 : Boolean(value))
                kept.push_back(nodes[size_t(i)]);
        }
        return kept;
    }

    TNodeSet Path(const TExpression& path, const TContext& context) {
        TNodeSet nodes;
        if (!path.Operands.empty())
            nodes = Nodes(Evaluate(path.Operands[0], context));
        else
            nodes = {path.Absolute ? 0 : context.Node};
        for (const TStep& step : path.Steps) {
            TNodeSet next;
            for (const int node : nodes) {
                TNodeSet selected = Axis(step.Axis, node);
                FSpend(NodeWorth * (int64_t(selected.size()) + 1));
                std::erase_if(selected, [&](int index) { return !Matches(step, index); });
                for (const TExpression& predicate : step.Predicates)
                    selected = Filtered(selected, predicate);
                next.insert(next.end(), selected.begin(), selected.end());
            }
            nodes = InOrder(std::move(next));
        }
        return nodes;
    }

    QString Argument(const TExpression& call, size_t index, const TContext& context) {
        return index < call.Operands.size() ? String(Evaluate(call.Operands[index], context)) : Text(context.Node);
    }

    TPathValue Call(const TExpression& call, const TContext& context) {
        const QString& name = call.Text;
        const size_t count = call.Operands.size();
        const auto arity = [&](size_t least, size_t most) {
            if (count < least || count > most)
                throw EXmlPathError{};
        };
        const auto text = [&](size_t index) { return String(Evaluate(call.Operands[index], context)); };
        const auto number = [&](size_t index) { return Number(Evaluate(call.Operands[index], context)); };
        const auto firstNode = [&]() -> int {
            if (count == 0)
                return context.Node;
            const TNodeSet nodes = Nodes(Evaluate(call.Operands[0], context));
            return nodes.empty() ? -1 : nodes.front();
        };
        if (name == u"last") {
            arity(0, 0);
            return double(context.Size);
        }
        if (name == u"position") {
            arity(0, 0);
            return double(context.Position);
        }
        if (name == u"count") {
            arity(1, 1);
            return double(Nodes(Evaluate(call.Operands[0], context)).size());
        }
        if (name == u"name" || name == u"local-name" || name == u"namespace-uri") {
            arity(0, 1);
            const int node = firstNode();
            if (node < 0 || name == u"namespace-uri")
                return QString();
            const QString& qualified = FDocument[node].Name;
            return name == u"name" ? qualified : qualified.section(u':', -1);
        }
        if (name == u"string") {
            arity(0, 1);
            return Argument(call, 0, context);
        }
        if (name == u"concat") {
            arity(2, SIZE_MAX);
            QString joined;
            for (size_t i = 0; i < count; ++i)
                joined += text(i);
            return joined;
        }
        if (name == u"starts-with") {
            arity(2, 2);
            return text(0).startsWith(text(1));
        }
        if (name == u"contains") {
            arity(2, 2);
            return text(0).contains(text(1));
        }
        if (name == u"substring-before" || name == u"substring-after") {
            arity(2, 2);
            const QString whole = text(0);
            const QString part = text(1);
            const qsizetype at = whole.indexOf(part);
            if (at < 0)
                return QString();
            return name == u"substring-before" ? whole.left(at) : whole.mid(at + part.size());
        }
        if (name == u"substring") {
            arity(2, 3);
            const QString whole = text(0);
            // Characters whose rounded place p satisfies start <= p < start + length, counting from 1.
            const double start = std::round(number(1));
            const double end = count == 3 ? start + std::round(number(2)) : INFINITY;
            const double first = std::max(start, 1.0);
            const double last = std::min(end, double(whole.size()) + 1);
            if (!(first < last))
                return QString();
            return whole.mid(qsizetype(first) - 1, qsizetype(last - first));
        }
        if (name == u"string-length") {
            arity(0, 1);
            return double(Argument(call, 0, context).size());
        }
        if (name == u"normalize-space") {
            arity(0, 1);
            return Argument(call, 0, context).simplified();
        }
        if (name == u"translate") {
            arity(3, 3);
            const QString source = text(0);
            const QString from = text(1);
            const QString to = text(2);
            QString translated;
            for (const QChar c : source) {
                const qsizetype at = from.indexOf(c);
                if (at < 0)
                    translated += c;
                else if (at < to.size())
                    translated += to[at];
            }
            return translated;
        }
        if (name == u"boolean") {
            arity(1, 1);
            return Boolean(Evaluate(call.Operands[0], context));
        }
        if (name == u"not") {
            arity(1, 1);
            return !Boolean(Evaluate(call.Operands[0], context));
        }
        if (name == u"true" || name == u"false") {
            arity(0, 0);
            return name == u"true";
        }
        if (name == u"number") {
            arity(0, 1);
            return count == 0 ? TextNumber(Text(context.Node)) : number(0);
        }
        if (name == u"sum") {
            arity(1, 1);
            double sum = 0;
            for (const int node : Nodes(Evaluate(call.Operands[0], context)))
                sum += TextNumber(Text(node));
            return sum;
        }
        if (name == u"floor" || name == u"ceiling" || name == u"round") {
            arity(1, 1);
            const double value = number(0);
            if (name == u"floor")
                return std::floor(value);
            if (name == u"ceiling")
                return std::ceil(value);
            return std::isfinite(value) ? std::floor(value + 0.5) : value;
        }
        throw EXmlPathError{};
    }
};

} // namespace

QStringList SelectXmlNodes(const QString& xml, const QString& path, const TXmlPathSpending& spend) {
    const TXmlDocument document(xml);
    const TExpression expression = TPathParser(path).Parse();
    TPathEvaluator evaluator(document, spend);
    QStringList texts;
    for (const int node : TPathEvaluator::Nodes(evaluator.Evaluate(expression, {})))
        texts << evaluator.Text(node);
    return texts;
}
