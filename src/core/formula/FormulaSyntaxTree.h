#pragma once
// The syntax tree of a formula text. It covers far more than the whitelist allows,
// so that validation can name what it rejects. Children are stored in the order a
// breadth-first walk visits them (the field order of each construct).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zarn {

enum class NodeKind : std::uint8_t {
    // frame
    Module,
    Expression,
    Expr,
    FunctionDef,
    arguments,
    arg,
    // values and names
    Constant,
    Name,
    Load,
    Store,
    Del,
    // operators with their operator constructs
    BinOp,
    Add,
    Sub,
    Mult,
    Div,
    FloorDiv,
    Mod,
    Pow,
    MatMult,
    LShift,
    RShift,
    BitOr,
    BitXor,
    BitAnd,
    UnaryOp,
    UAdd,
    USub,
    Not,
    Invert,
    Compare,
    Eq,
    NotEq,
    Lt,
    LtE,
    Gt,
    GtE,
    Is,
    IsNot,
    In,
    NotIn,
    BoolOp,
    And,
    Or,
    IfExp,
    Call,
    keyword,
    Starred,
    Attribute,
    Subscript,
    Slice,
    List,
    Tuple,
    Dict,
    Set,
    ListComp,
    SetComp,
    DictComp,
    GeneratorExp,
    comprehension,
    Lambda,
    NamedExpr,
    JoinedStr,
    FormattedValue,
    Await,
    Yield,
    YieldFrom,
    // statements
    Return,
    If,
    Pass,
    Assign,
    AugAssign,
    AnnAssign,
    For,
    AsyncFor,
    While,
    Break,
    Continue,
    Import,
    ImportFrom,
    alias,
    Delete,
    Assert,
    Raise,
    Try,
    ExceptHandler,
    With,
    AsyncWith,
    withitem,
    Global,
    Nonlocal,
    ClassDef,
    AsyncFunctionDef,
};

std::string_view kind_name(NodeKind kind);

// What a Constant holds.
enum class ConstantKind : std::uint8_t {
    Integer,
    Fraction,
    Imaginary,
    Text,
    Bytes,
    True,
    False,
    None,
    Ellipsis
};

struct SyntaxNode;
using SyntaxPtr = std::unique_ptr<SyntaxNode>;

struct SyntaxNode {
    NodeKind kind;
    int line = 0;
    int column = 0;
    int height = 1;  // longest path to a leaf, counting this node
    // Name: the name; Attribute: the attribute; keyword: the argument name (empty for
    // **); Constant, JoinedStr: the literal's source text; FunctionDef/arg/alias: the
    // name; Dict: one mark per entry, 'k' for key: value and '*' for **mapping.
    std::string text;
    ConstantKind constant = ConstantKind::None;
    // Call: positional arguments that follow the callee (keywords come after them).
    // If/While/For/Try/FunctionDef: statements of the first block (then the else
    // block, or the decorators). Compare: number of operators. Dict: number of keys.
    // Slice: which of lower, upper and step are present (bits 0, 1, 2).
    std::uint32_t count = 0;
    std::vector<SyntaxPtr> children;

    SyntaxNode(NodeKind k, int l, int c) : kind(k), line(l), column(c) { }
    void add(SyntaxPtr child);
    ~SyntaxNode();
};

// An expression written back as text (the callee named in a forbidden-call message).
std::string expression_text(const SyntaxNode& node);

}  // namespace zarn
