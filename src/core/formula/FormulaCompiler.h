#pragma once
// Turns a validated syntax tree into the compiled form of a formula.

#include "formula/FormulaProgram.h"
#include "formula/FormulaSyntaxTree.h"

#include <string>
#include <string_view>
#include <vector>

namespace zarn {

class FormulaCompiler {
public:
    // On failure the message is a complete formula message.
    static Result<FormulaPtr> compile(std::string_view key, FormulaKind kind, const SyntaxNode& root,
        const std::vector<std::string>& params);
};

}  // namespace zarn
