#include "spreadsheet/formula/xml/XmlPathEvaluator.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace XmlPath {
namespace {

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

QStringList Select(const TXmlDocument& document, const TExpression& expression, const TXmlPathSpending& spend) {
    TPathEvaluator evaluator(document, spend);
    QStringList texts;
    for (const int node : TPathEvaluator::Nodes(evaluator.Evaluate(expression, {})))
        texts << evaluator.Text(node);
    return texts;
}

} // namespace XmlPath
