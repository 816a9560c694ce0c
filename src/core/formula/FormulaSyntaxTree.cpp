/*
 * Maps each node kind to its printed name and writes expression subtrees back as source-like text.
 * Writer works recursively: write compares a node's own binding strength, from precedence, with
 * the strength its position needs and adds parentheses when the node binds more loosely. body then
 * prints the construct and recurses into each child with the strength that position needs. op_info
 * supplies both an operator's text and its strength, so a BinOp, UnaryOp or BoolOp takes its
 * strength from its operator child. SyntaxNode::add keeps each node's height current as children
 * are attached.
 */
#include "formula/FormulaSyntaxTree.h"

#include <algorithm>
#include <array>

namespace zarn {

namespace {

// Indexed by NodeKind value, so entries must stay in the enum's order; the static_assert below
// checks only that the count matches.
constexpr std::array KIND_NAMES = {
    "Module",
    "Expression",
    "Expr",
    "FunctionDef",
    "arguments",
    "arg",
    "Constant",
    "Name",
    "Load",
    "Store",
    "Del",
    "BinOp",
    "Add",
    "Sub",
    "Mult",
    "Div",
    "FloorDiv",
    "Mod",
    "Pow",
    "MatMult",
    "LShift",
    "RShift",
    "BitOr",
    "BitXor",
    "BitAnd",
    "UnaryOp",
    "UAdd",
    "USub",
    "Not",
    "Invert",
    "Compare",
    "Eq",
    "NotEq",
    "Lt",
    "LtE",
    "Gt",
    "GtE",
    "Is",
    "IsNot",
    "In",
    "NotIn",
    "BoolOp",
    "And",
    "Or",
    "IfExp",
    "Call",
    "keyword",
    "Starred",
    "Attribute",
    "Subscript",
    "Slice",
    "List",
    "Tuple",
    "Dict",
    "Set",
    "ListComp",
    "SetComp",
    "DictComp",
    "GeneratorExp",
    "comprehension",
    "Lambda",
    "NamedExpr",
    "JoinedStr",
    "FormattedValue",
    "Await",
    "Yield",
    "YieldFrom",
    "Return",
    "If",
    "Pass",
    "Assign",
    "AugAssign",
    "AnnAssign",
    "For",
    "AsyncFor",
    "While",
    "Break",
    "Continue",
    "Import",
    "ImportFrom",
    "alias",
    "Delete",
    "Assert",
    "Raise",
    "Try",
    "ExceptHandler",
    "With",
    "AsyncWith",
    "withitem",
    "Global",
    "Nonlocal",
    "ClassDef",
    "AsyncFunctionDef",
};
static_assert(KIND_NAMES.size() == static_cast<std::size_t>(NodeKind::AsyncFunctionDef) + 1);

// Binding strength when writing an expression back, loosest first.
enum Prec : int {
    // Values rise by one from here, so a higher value binds tighter and P_X + 1 means strictly
    // tighter than X, which the writer uses to force parentheses when strengths are equal.
    P_NAMED = 1,
    P_TUPLE,
    P_YIELD,
    P_TEST,
    P_OR,
    P_AND,
    P_NOT,
    P_CMP,
    P_BOR,
    P_BXOR,
    P_BAND,
    P_SHIFT,
    P_ARITH,
    P_TERM,
    P_FACTOR,
    P_POWER,
    P_AWAIT,
    P_ATOM,
};

// The text printed for an operator kind and the strength at which its construct binds.
struct OpInfo {
    const char* text;
    int prec;
};

// Kinds that are not operators fall to the default, "?" at P_ATOM, so a construct whose operator
// child is not an operator is never parenthesized.
OpInfo op_info(NodeKind k)
{
    switch (k) {
    case NodeKind::Add: return {"+", P_ARITH};
    case NodeKind::Sub: return {"-", P_ARITH};
    case NodeKind::Mult: return {"*", P_TERM};
    case NodeKind::Div: return {"/", P_TERM};
    case NodeKind::FloorDiv: return {"//", P_TERM};
    case NodeKind::Mod: return {"%", P_TERM};
    case NodeKind::MatMult: return {"@", P_TERM};
    case NodeKind::Pow: return {"**", P_POWER};
    case NodeKind::LShift: return {"<<", P_SHIFT};
    case NodeKind::RShift: return {">>", P_SHIFT};
    case NodeKind::BitOr: return {"|", P_BOR};
    case NodeKind::BitXor: return {"^", P_BXOR};
    case NodeKind::BitAnd: return {"&", P_BAND};
    case NodeKind::UAdd: return {"+", P_FACTOR};
    case NodeKind::USub: return {"-", P_FACTOR};
    case NodeKind::Invert: return {"~", P_FACTOR};
    // The trailing space is part of the text because body appends a unary operator directly before
    // its operand, giving "not x" but "-x".
    case NodeKind::Not: return {"not ", P_NOT};
    case NodeKind::Eq: return {"==", P_CMP};
    case NodeKind::NotEq: return {"!=", P_CMP};
    case NodeKind::Lt: return {"<", P_CMP};
    case NodeKind::LtE: return {"<=", P_CMP};
    case NodeKind::Gt: return {">", P_CMP};
    case NodeKind::GtE: return {">=", P_CMP};
    case NodeKind::Is: return {"is", P_CMP};
    case NodeKind::IsNot: return {"is not", P_CMP};
    case NodeKind::In: return {"in", P_CMP};
    case NodeKind::NotIn: return {"not in", P_CMP};
    case NodeKind::And: return {"and", P_AND};
    case NodeKind::Or: return {"or", P_OR};
    default: return {"?", P_ATOM};
    }
}

class Writer {
public:
    std::string out;

    // Parenthesizes only when the node binds strictly looser than need; e.g. an Add (P_ARITH)
    // written as a Mult operand (need P_TERM) becomes "(a + b)".
    void write(const SyntaxNode& n, int need)
    {
        const int own = precedence(n);
        const bool paren = own < need;
        if (paren)
            out += '(';
        body(n);
        if (paren)
            out += ')';
    }

private:
    // Operator constructs read the operator from a fixed child position: BoolOp and UnaryOp from
    // child 0, BinOp from child 1 (left, operator, right).
    static int precedence(const SyntaxNode& n)
    {
        switch (n.kind) {
        case NodeKind::NamedExpr: return P_NAMED;
        case NodeKind::Tuple: return P_TUPLE;
        case NodeKind::Yield:
        case NodeKind::YieldFrom: return P_YIELD;
        case NodeKind::IfExp:
        case NodeKind::Lambda: return P_TEST;
        case NodeKind::BoolOp: return op_info(n.children[0]->kind).prec;
        case NodeKind::UnaryOp: return op_info(n.children[0]->kind).prec;
        case NodeKind::BinOp: return op_info(n.children[1]->kind).prec;
        case NodeKind::Compare: return P_CMP;
        case NodeKind::Await: return P_AWAIT;
        default: return P_ATOM;
        }
    }

    // Writes items[from, to) separated by ", ", each at strength need; callers pass to one short
    // of the end to leave out a node's last child.
    void list(const std::vector<SyntaxPtr>& items, std::size_t from, std::size_t to, int need = P_TEST)
    {
        for (std::size_t i = from; i < to; ++i) {
            if (i > from)
                out += ", ";
            write(*items[i], need);
        }
    }

    // Each comprehension child holds a target, an iterable and then any number of conditions; the
    // target at P_TUPLE lets "x, y" go unparenthesized, while P_TEST + 1 puts parentheses around a
    // conditional or lambda used as the iterable or a condition.
    void comprehensions(const SyntaxNode& n, std::size_t from)
    {
        for (std::size_t i = from; i < n.children.size(); ++i) {
            const auto& c = *n.children[i];
            out += " for ";
            write(*c.children[0], P_TUPLE);
            out += " in ";
            write(*c.children[1], P_TEST + 1);
            for (std::size_t j = 2; j < c.children.size(); ++j) {
                out += " if ";
                write(*c.children[j], P_TEST + 1);
            }
        }
    }

    void body(const SyntaxNode& n)
    {
        const auto& ch = n.children;
        switch (n.kind) {
        case NodeKind::Name:
        case NodeKind::Constant:
        // These print their stored source text unchanged.
        case NodeKind::JoinedStr: out += n.text; break;
        case NodeKind::Attribute:
            write(*ch[0], P_ATOM);
            out += '.';
            out += n.text;
            break;
        case NodeKind::Call: {
            write(*ch[0], P_ATOM);
            out += '(';
            // Every child after the callee, positional or keyword, is printed in stored order at
            // P_TEST.
            for (std::size_t i = 1; i < ch.size(); ++i) {
                if (i > 1)
                    out += ", ";
                write(*ch[i], P_TEST);
            }
            out += ')';
            break;
        }
        case NodeKind::keyword:
            // An empty name prints "**" before the value, as in "f(**m)"; otherwise the name and
            // "=" come first.
            out += n.text.empty() ? "**" : n.text + "=";
            write(*ch[0], P_TEST);
            break;
        case NodeKind::Starred:
            out += '*';
            write(*ch[0], P_BOR);
            break;
        case NodeKind::Subscript:
            write(*ch[0], P_ATOM);
            out += '[';
            // A non-empty tuple index is printed bare, as in "a[i, j]", by listing every child of
            // the tuple but its last.
            if (ch[1]->kind == NodeKind::Tuple && !ch[1]->children.empty())
                list(ch[1]->children, 0, ch[1]->children.size() - 1);
            else
                write(*ch[1], P_TUPLE);
            out += ']';
            break;
        case NodeKind::Slice: {
            // count holds which of lower, upper and step are present (bits 0, 1, 2).
            std::size_t i = 0;
            // E.g. "a[::2]" has count 4: no lower bound, the first colon, no upper bound, then the
            // second colon and the step; the second colon appears only when a step is present.
            if (n.count & 1u)
                write(*ch[i++], P_TEST);
            out += ':';
            if (n.count & 2u)
                write(*ch[i++], P_TEST);
            if (n.count & 4u) {
                out += ':';
                write(*ch[i++], P_TEST);
            }
            break;
        }
        case NodeKind::BinOp: {
            const auto info = op_info(ch[1]->kind);
            // ** groups to the right, so for Pow the left operand needs a tighter strength and the
            // right may bind equally: "(a ** b) ** c" keeps its parentheses and "a ** b ** c"
            // needs none; other operators do the reverse, so "a - (b - c)" keeps them.
            const bool right = ch[1]->kind == NodeKind::Pow;
            write(*ch[0], right ? info.prec + 1 : info.prec);
            out += ' ';
            out += info.text;
            out += ' ';
            write(*ch[2], right ? info.prec : info.prec + 1);
            break;
        }
        case NodeKind::UnaryOp: {
            const auto info = op_info(ch[0]->kind);
            out += info.text;
            write(*ch[1], info.prec);
            break;
        }
        case NodeKind::Compare: {
            write(*ch[0], P_CMP + 1);
            // count operators follow the left operand in children and count comparators follow
            // them; e.g. "a < b <= c" is stored as [a, Lt, LtE, b, c] with count 2.
            const std::size_t ops = n.count;
            for (std::size_t i = 0; i < ops; ++i) {
                out += ' ';
                out += op_info(ch[1 + i]->kind).text;
                out += ' ';
                write(*ch[1 + ops + i], P_CMP + 1);
            }
            break;
        }
        case NodeKind::BoolOp: {
            const auto info = op_info(ch[0]->kind);
            // Child 0 is the And or Or node and the operands follow, each written one step tighter
            // so that a nested BoolOp of the same strength is parenthesized.
            for (std::size_t i = 1; i < ch.size(); ++i) {
                if (i > 1) {
                    out += ' ';
                    out += info.text;
                    out += ' ';
                }
                write(*ch[i], info.prec + 1);
            }
            break;
        }
        // Children are test, value, then alternative, printed in the order "value if test else
        // alternative"; only the alternative may itself be an unparenthesized conditional.
        case NodeKind::IfExp:
            write(*ch[1], P_TEST + 1);
            out += " if ";
            write(*ch[0], P_TEST + 1);
            out += " else ";
            write(*ch[2], P_TEST);
            break;
        case NodeKind::NamedExpr:
            write(*ch[0], P_ATOM);
            out += " := ";
            write(*ch[1], P_ATOM);
            break;
        case NodeKind::Lambda: {
            out += "lambda";
            const auto& args = *ch[0];
            bool first = true;
            // Only arg children contribute a name; other children of the arguments node are
            // skipped, and with no arg the output is "lambda: body".
            for (const auto& a : args.children) {
                if (a->kind != NodeKind::arg)
                    continue;
                out += first ? " " : ", ";
                out += a->text;
                first = false;
            }
            out += ": ";
            write(*ch[1], P_TEST);
            break;
        }
        case NodeKind::List:
            out += '[';
            // Every child but the last is printed as an element.
            list(ch, 0, ch.size() - 1);
            out += ']';
            break;
        case NodeKind::Tuple:
            // At most one child means no elements, printed as "()"; with exactly one element (two
            // children) a trailing comma keeps it a tuple, as in "x,".
            if (ch.size() <= 1) {
                out += "()";
                break;
            }
            list(ch, 0, ch.size() - 1);
            if (ch.size() == 2)
                out += ',';
            break;
        case NodeKind::Set:
            out += '{';
            list(ch, 0, ch.size());
            out += '}';
            break;
        case NodeKind::Dict: {
            // text marks each entry: 'k' for key: value, '*' for **mapping; the
            // children are the keys, then the values.
            out += '{';
            // Keys are consumed in order only by 'k' entries, while the value of entry i sits at
            // keys + i; e.g. "{a: 1, **m}" has text "k*", count 1 and children [a, 1, m].
            std::size_t key = 0;
            const std::size_t keys = n.count;
            for (std::size_t i = 0; i < n.text.size(); ++i) {
                if (i > 0)
                    out += ", ";
                const auto& value = *ch[keys + i];
                if (n.text[i] == '*') {
                    out += "**";
                    write(value, P_BOR);
                    continue;
                }
                write(*ch[key++], P_TEST);
                out += ": ";
                write(value, P_TEST);
            }
            out += '}';
            break;
        }
        case NodeKind::ListComp:
        case NodeKind::SetComp:
        case NodeKind::GeneratorExp:
            // One case for three kinds that differ only in their brackets; child 0 is the element
            // and the comprehensions start at child 1.
            out += n.kind == NodeKind::ListComp ? '[' : n.kind == NodeKind::SetComp ? '{' : '(';
            write(*ch[0], P_TEST);
            comprehensions(n, 1);
            out += n.kind == NodeKind::ListComp ? ']' : n.kind == NodeKind::SetComp ? '}' : ')';
            break;
        case NodeKind::DictComp:
            out += '{';
            write(*ch[0], P_TEST);
            out += ": ";
            write(*ch[1], P_TEST);
            // The key and value take children 0 and 1, so the comprehensions start at child 2.
            comprehensions(n, 2);
            out += '}';
            break;
        case NodeKind::Await:
            out += "await ";
            write(*ch[0], P_ATOM);
            break;
        case NodeKind::Yield:
        case NodeKind::YieldFrom:
            out += n.kind == NodeKind::Yield ? "yield" : "yield from";
            if (!ch.empty()) {
                out += ' ';
                write(*ch[0], P_TUPLE);
            }
            break;
        // Any other kind, statements and FormattedValue among them, is printed as its kind name.
        default: out += kind_name(n.kind); break;
        }
    }
};

}  // namespace

std::string_view kind_name(NodeKind kind)
{
    // No range check: kind must be one of the enum's declared values.
    return KIND_NAMES[static_cast<std::size_t>(kind)];
}

void SyntaxNode::add(SyntaxPtr child)
{
    // Height is read before the move, since child is empty afterwards; the parent's height stays
    // one more than its tallest child's only if each child is complete before it is added.
    height = std::max(height, child->height + 1);
    children.push_back(std::move(child));
}

SyntaxNode::~SyntaxNode() = default;

std::string expression_text(const SyntaxNode& node)
{
    Writer w;
    // P_NAMED is the loosest strength, so the top-level expression is never wrapped in
    // parentheses.
    w.write(node, P_NAMED);
    return w.out;
}

}  // namespace zarn
