// Validation and compilation of formula texts: the four messages word for word,
// the breadth-first walk and the kind it names, the forms chosen for validation and
// for compilation, syntax errors with positions, and the limits on nesting.

#include "formula/Formula.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

using namespace zarn;

namespace {

// The only parameter name of a stat formula in these tests. The stat message below lists 'v' among
// the allowed names.
const std::vector<std::string> STAT{"v"};

// "ok", "syntax", "construct K", "name N" or "call C" for a message.
std::string classify(const std::string& message)
{
    // Reduces a message to a short tag, so the tables compare only the kind of rejection and the
    // item it names. The syntax check comes first. The greedy call pattern runs up to the last
    // quote before the dash, so a callee such as q[1] or "lambda: 1" comes back whole.
    std::smatch m;
    if (message.find("syntax error \u2014 ") != std::string::npos)
        return "syntax";
    if (std::regex_search(message, m, std::regex("forbidden construct '([^']*)'")))
        return "construct " + m[1].str();
    if (std::regex_search(message, m, std::regex("unknown name '([^']*)'")))
        return "name " + m[1].str();
    if (std::regex_search(message, m, std::regex("forbidden call '(.*)' \u2014")))
        return "call " + m[1].str();
    return "unexpected message: " + message;
}

// Validation alone, against the stat parameter names; no compilation happens here.
std::string check_stat(const std::string& text)
{
    const auto s = _sanitise_formula("K", text, STAT);
    return s.ok() ? "ok" : classify(s.error());
}

// The kind picks which compile function is used. Each one validates and also chooses the
// expression or body form.
std::string compile_outcome(FormulaKind kind, const std::string& text)
{
    const auto r =
        kind == FormulaKind::Stat ? _compile_stat_formula("K", text) : _compile_attr_formula("K", text);
    return r.ok() ? "ok" : classify(r.error());
}

// The allowed names appear sorted, with the built-ins shared. Stat adds 'v', and attribute adds
// 'base_cost' and 'level', which is why 'v' is unknown in an attribute formula. Syntax positions
// count from 1.
TEST(FormulaCheck, TheFourMessagesAreWordForWord)
{
    const struct {
        FormulaKind kind;
        const char* text;
        const char* message;
    } cases[] = {
        {FormulaKind::Stat, "level",
            "Formula 'K': unknown name 'level' \u2014 allowed names are: ['False', 'None', 'True', 'abs', "
            "'float', "
            "'int', 'max', 'min', 'round', 'v']."},
        {FormulaKind::Attribute, "v * level",
            "Formula 'K': unknown name 'v' \u2014 allowed names are: ['False', 'None', 'True', 'abs', "
            "'base_cost', "
            "'float', 'int', 'level', 'max', 'min', 'round']."},
        {FormulaKind::Stat, "sqrt(v)",
            "Formula 'K': forbidden call 'sqrt' \u2014 only ['abs', 'float', 'int', 'max', 'min', 'round'] "
            "are "
            "allowed."},
        {FormulaKind::Attribute, "math.floor(level)",
            "Formula 'K': forbidden call 'math.floor' \u2014 only ['abs', 'float', 'int', 'max', 'min', "
            "'round'] "
            "are allowed."},
        {FormulaKind::Stat, "v.real",
            "Formula 'K': forbidden construct 'Attribute' \u2014 only arithmetic expressions are allowed in "
            "TOML "
            "formulas."},
        {FormulaKind::Stat, "v +", "Formula 'K': syntax error \u2014 invalid syntax (line 1, col 4)"},
        {FormulaKind::Stat, "if v > 3:\n    return 1\nreturn (2",
            "Formula 'K': syntax error \u2014 '(' was never closed (line 3, col 8)"},
    };
    // ASSERT ends the test at the first text that compiles when it should not, before its error is
    // read.
    for (const auto& c : cases) {
        const auto r = c.kind == FormulaKind::Stat ? _compile_stat_formula("K", c.text)
                                                   : _compile_attr_formula("K", c.text);
        ASSERT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(r.error(), c.message);
    }
}

// Each text's first rejection: the walk goes breadth first, and at each construct
// asks about its kind, then its name, then the call.
TEST(FormulaCheck, TheWalkNamesTheFirstRejectedConstruct)
{
    const struct {
        const char* text;
        // Either "ok", "syntax", or the tag from classify for the first construct the walk
        // rejects.
        const char* expected;
    } cases[] = {
        // a call is met before the name it calls
        {"sqrt(v)", "call sqrt"},
        {"foo(bar)", "call foo"},
        // siblings left to right, operators between their operands
        {"z + v.real", "name z"},
        {"v.real + z", "construct Attribute"},
        {"v & z", "construct BitAnd"},
        {"z & v", "name z"},
        {"max(z, v.q)", "name z"},
        // a shallow construct is met before a deep one
        {"v + (v + (v + q.r)) + [1]", "construct List"},
        {"v if v else z.q", "construct Attribute"},
        {"not v.real", "construct Attribute"},
        // the callee written back as text
        {"(lambda: 1)()", "call lambda: 1"},
        {"abs(v)(2)", "call abs(v)"},
        {"q[1](v)", "call q[1]"},
        {"(v + 1)(2)", "call v + 1"},
        {"v.real()", "call v.real"},
        // kinds outside the whitelist
        {"v[1:2]", "construct Subscript"},
        {"round(v, ndigits=1)", "construct keyword"},
        {"max(*v)", "construct Starred"},
        {"max(**v)", "construct keyword"},
        {"[v, 1]", "construct List"},
        {"(v, 1)", "construct Tuple"},
        {"v, 1", "construct Tuple"},
        {"{v: 1}", "construct Dict"},
        {"{v}", "construct Set"},
        {"[i for i in v]", "construct ListComp"},
        {"{i for i in v}", "construct SetComp"},
        {"{i: 1 for i in v}", "construct DictComp"},
        {"(i for i in v)", "construct GeneratorExp"},
        {"lambda: v", "construct Lambda"},
        {"(x := v)", "construct NamedExpr"},
        {"f'{v}'", "construct JoinedStr"},
        {"v is None", "construct Is"},
        {"v is not None", "construct IsNot"},
        {"v in v", "construct In"},
        {"v not in v", "construct NotIn"},
        {"v | 1", "construct BitOr"},
        {"v ^ 1", "construct BitXor"},
        {"v << 1", "construct LShift"},
        {"v >> 1", "construct RShift"},
        {"~v", "construct Invert"},
        {"v @ v", "construct MatMult"},
        // statements of a body
        {"x = 1\nreturn foo", "construct Assign"},
        {"return foo\nx.y", "name foo"},
        {"return round(v, ndigits=1)", "construct keyword"},
        {"return v\nx += 1", "construct AugAssign"},
        {"return v\nx: int = 1", "construct AnnAssign"},
        {"return v\nfor i in v: pass", "construct For"},
        {"return v\nwhile v: pass", "construct While"},
        {"return v\nimport math", "construct Import"},
        {"return v\nfrom math import floor", "construct ImportFrom"},
        {"return v\ndel v", "construct Delete"},
        {"return v\nassert v", "construct Assert"},
        {"return v\nraise v", "construct Raise"},
        {"return v\ntry:\n    pass\nexcept E:\n    pass", "construct Try"},
        {"return v\nwith v: pass", "construct With"},
        {"return v\nclass C: pass", "construct ClassDef"},
        {"return v\nglobal v", "construct Global"},
        {"return v\nbreak", "construct Break"},
        {"return (yield v)", "construct Yield"},
        {"return await v", "construct Await"},
        {"return v\nasync def f(): pass", "construct AsyncFunctionDef"},
        // literal forms pass validation
        {"'a' 'b'", "ok"},
        {"b'x' + 1j + ... + None", "ok"},
        {"0x10 + 0o17 + 0b101 + 1_000 + 1.5e3 + .5", "ok"},
        {"True and False or None", "ok"},
        {"-v ** 2 // 3 % 4 / 5 - +6 if not v < 1 <= 2 == 3 != 4 > 5 >= 6 else abs(int(float(round(v))))",
            "ok"},
        // syntax errors
        {"v +", "syntax"},
        {"(v", "syntax"},
        {"v)", "syntax"},
        {"(v]", "syntax"},
        {"1 +* 2", "syntax"},
        {"v $ 2", "syntax"},
        {"'abc", "syntax"},
        {"'''abc", "syntax"},
        {"012", "syntax"},
        {"1__0", "syntax"},
        {"0x", "syntax"},
        {"1abc", "syntax"},
        {"v\\ 2", "syntax"},
        {"return v\\", "syntax"},
        {"return v\n  return 2", "syntax"},
        {"if v:\nreturn 1", "syntax"},
        {"if v:\n    return 1\n  return 2", "syntax"},
        {"return 1 = v", "syntax"},
        {"return v\nf() = 1", "syntax"},
        {"max(a=1, v)", "syntax"},
        {"\xff", "syntax"},
        {"", "syntax"},
    };
    // Each text is validated as a stat formula. A failing case prints the text beside the
    // mismatched tag.
    for (const auto& c : cases)
        EXPECT_EQ(check_stat(c.text), c.expected) << c.text;
}

// Validation reads a text as a body when a line begins with "return"; compilation
// of a stat formula uses a body when the text has a line break or begins with "if";
// an attribute formula is always one expression.
TEST(FormulaCheck, FormsForValidationAndCompilationDiffer)
{
    const struct {
        FormulaKind kind;
        const char* text;
        const char* sanitised;  // _sanitise_formula alone
        // The outcome from compiling. For example, "return v * 2" validates as a body because a
        // line begins with "return". Compilation sees no line break and no leading "if", so it
        // compiles one expression and gets a syntax error.
        const char* compiled;
    } cases[] = {
        {FormulaKind::Stat, "v * 2", "ok", "ok"},
        {FormulaKind::Stat, "  v * 2 \n\t", "ok", "ok"},
        {FormulaKind::Stat, "x = v", "syntax", "syntax"},
        {FormulaKind::Stat, "return v * 2", "ok", "syntax"},
        {FormulaKind::Stat, "if v > 3: return 1", "syntax", "syntax"},
        {FormulaKind::Stat, "if v <= 3:\n    return v * 2\nreturn 6 + (v - 3) * 3", "ok", "ok"},
        {FormulaKind::Stat, "   if v <= 3:\n    return v * 2\nreturn 6", "ok", "ok"},
        // No line begins with "return", so validation reads one expression.
        {FormulaKind::Stat, "if v: return 1\nelse: return 2", "syntax", "syntax"},
        {FormulaKind::Stat, "if v: return 1\nreturn 2", "ok", "ok"},
        {FormulaKind::Stat, "x = 1; return v", "syntax", "syntax"},
        {FormulaKind::Stat, "x = 1\nreturn v", "construct Assign", "construct Assign"},
        {FormulaKind::Stat, "v * 2 # a comment", "ok", "ok"},
        {FormulaKind::Stat, "(v +\n 1)", "ok", "ok"},
        {FormulaKind::Stat, "v +\\\n 1", "ok", "ok"},
        {FormulaKind::Attribute, "base_cost * level", "ok", "ok"},
        {FormulaKind::Attribute, "base_cost * (level +\n 1)", "ok", "ok"},
        {FormulaKind::Attribute, "base_cost *\\\n level", "ok", "ok"},
        {FormulaKind::Attribute, "base_cost *\n level", "syntax", "syntax"},
        {FormulaKind::Attribute, "if level <= 3:\n    return level * 2\nreturn 6 + (level - 3) * 3", "ok",
            "syntax"},
        {FormulaKind::Attribute, "return base_cost", "ok", "syntax"},
        // A definition inside a body passes the whitelist but could never be called.
        {FormulaKind::Stat, "def f(v): return v\nreturn v", "ok", "construct FunctionDef"},
    };
    for (const auto& c : cases) {
        // The kind's own parameter names, so attribute cases are validated against base_cost and
        // level rather than v.
        const auto s = _sanitise_formula("K", c.text, formula_params(c.kind));
        EXPECT_EQ(s.ok() ? "ok" : classify(s.error()), c.sanitised) << c.text;
        EXPECT_EQ(compile_outcome(c.kind, c.text), c.compiled) << c.text;
    }
}

// Columns count characters, not bytes. In "v + é✓ $" the '$' is the eighth character, so col 8;
// counted in UTF-8 bytes it would be col 11.
TEST(FormulaCheck, SyntaxErrorsCarryTheirPosition)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"x = v", "invalid syntax. Maybe you meant '==' or ':=' instead of '='? (line 1, col 3)"},
        {"(v", "'(' was never closed (line 1, col 1)"},
        {"v)", "unmatched ')' (line 1, col 2)"},
        {"v + \u00e9\u2713 $", "invalid character '$' (U+0024) (line 1, col 8)"},
        {"if v:\n    return 1\n  return 2",
            "unindent does not match any outer indentation level (line 3, col 3)"},
        {"if v:\nreturn 1", "expected an indented block after 'if' statement on line 1 (line 2, col 1)"},
        {"return v\n  return 2", "unexpected indent (line 2, col 3)"},
        {"return 'abc", "unterminated string literal (detected at line 1) (line 1, col 8)"},
    };
    // Only _sanitise_formula is called here, with the stat names; each message must be the fixed
    // prefix followed by the position text.
    for (const auto& c : cases) {
        const auto s = _sanitise_formula("K", c.text, STAT);
        ASSERT_FALSE(s.ok()) << c.text;
        EXPECT_EQ(s.error(), std::string("Formula 'K': syntax error \u2014 ") + c.message) << c.text;
    }
}

// A hostile rules file must not overflow the stack or take long to refuse.
TEST(FormulaCheck, DeepNestingAndLongChainsAreRefused)
{
    // Builds s repeated n times; n of 0 gives an empty string.
    const auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    const struct {
        std::string text;
        // Whether compilation must succeed; 150 levels of nesting pass, and thousands fail.
        bool accepted;
    } cases[] = {
        {repeat("(", 150) + "v" + repeat(")", 150), true},
        {repeat("(", 5000) + "v" + repeat(")", 5000), false},
        {repeat("abs(", 150) + "v" + repeat(")", 150), true},
        {repeat("abs(", 5000) + "v" + repeat(")", 5000), false}, {repeat("-", 150) + "v", true},
        {repeat("-", 20000) + "v", false}, {repeat("not ", 20000) + "v", false},
        {repeat("2 ** ", 20000) + "v", false}, {repeat("v if v else ", 20000) + "v", false},
        {"v" + repeat(" + v", 500), true}, {"v" + repeat(" + v", 20000), false},
        {"v" + repeat(" < v", 20000), true},  // a chain of comparisons is flat
        {"v" + repeat(" and v", 20000), true},
        {"return v\n" + repeat("if v:\n", 1) + repeat(" ", 1) + "pass", true},
        {"x" + repeat(".y", 20000), false}, {"x" + repeat("[0]", 20000), false},
        {"v" + repeat("()", 20000), false},
        {"9" + repeat("9", 5000), false},  // an integer literal beyond the size limit
    };
    // Every text is compiled as a stat formula. Compiling runs validation as well, so the limits
    // on nesting apply on this path.
    for (const auto& c : cases) {
        const auto r = _compile_stat_formula("K", c.text);
        // Only the first 40 characters are printed, since many texts here run to tens of
        // thousands.
        EXPECT_EQ(r.ok(), c.accepted) << c.text.substr(0, 40) << (r.ok() ? "" : r.error());
        // A refused text must be refused as a syntax error. Texts with '.' or '[' are left out of
        // this kind check, because their attribute or subscript is itself forbidden and may be
        // what rejects them.
        if (!c.accepted && !r.ok() && c.text.find('.') == std::string::npos
            && c.text.find('[') == std::string::npos) {
            EXPECT_EQ(classify(r.error()), "syntax") << c.text.substr(0, 40);
        }
    }
    // Deeply nested blocks.
    std::string body;
    // 300 nested if blocks, each indented one space deeper than the last, starting from column 1.
    for (int i = 0; i < 300; ++i)
        body += std::string(static_cast<std::size_t>(i), ' ') + "if v:\n";
    // The innermost return is indented 300 spaces, under the deepest if.
    body += std::string(300, ' ') + "return v";
    EXPECT_FALSE(_compile_stat_formula("K", body).ok());
    // Each elif is read one level deeper: a long chain is refused, not a crash.
    const auto elif_chain = [](int branches) {
        std::string text = "if v == 0:\n    return 0\n";
        for (int i = 1; i < branches; ++i)
            text += "elif v == " + std::to_string(i) + ":\n    return " + std::to_string(i) + "\n";
        return text + "return v";
    };
    // Fifty branches compile. Seventy thousand are refused, and the error names too many nested
    // expressions.
    EXPECT_TRUE(_compile_stat_formula("K", elif_chain(50)).ok());
    const auto long_chain = _compile_stat_formula("K", elif_chain(70000));
    ASSERT_FALSE(long_chain.ok());
    EXPECT_EQ(classify(long_chain.error()), "syntax");
    EXPECT_NE(long_chain.error().find("too many nested expressions"), std::string::npos);
}

}  // namespace
