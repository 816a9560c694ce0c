#pragma once
// Reads a formula text into a syntax tree: either one expression (root Expression)
// or a body of statements framed as a function of the formula's parameters (root
// Module holding one FunctionDef).

#include "formula/FormulaLexer.h"
#include "formula/FormulaSyntaxTree.h"

#include <string>
#include <string_view>
#include <vector>

namespace zarn {

struct ParseOutcome {
    SyntaxPtr tree;  // null on failure
    FormulaSyntaxError error;
    bool ok() const { return tree != nullptr; }
};

class FormulaParser {
public:
    // Deeper nesting of brackets, unary operators or blocks than this is refused.
    static constexpr int MAX_NESTING = 200;
    // A tree taller than this (long operator chains included) is refused.
    static constexpr int MAX_HEIGHT = 1000;

    static ParseOutcome parse_expression(std::string_view text);
    static ParseOutcome parse_body(std::string_view text, const std::vector<std::string>& params);
};

}  // namespace zarn
