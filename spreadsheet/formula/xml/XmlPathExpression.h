#pragma once

#include <QString>
#include <vector>

// The tree of an XPath 1.0 expression, as the parser builds it and the evaluator walks it.
namespace XmlPath {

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

} // namespace XmlPath
