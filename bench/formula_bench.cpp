// Figures for the formula language: compiling a typical formula once, and the two
// evaluations that run many times per refresh. bench/formula_cpython.py sets these
// beside CPython's eval() of the same formulas.

#include "formula/Formula.h"

#include <benchmark/benchmark.h>

namespace {

const char* const THREE_LINE_BODY = "if v <= 3:\n    return v * 2\nreturn 6 + (v - 3) * 3";

zarn::FormulaPtr compiled(zarn::Result<zarn::FormulaPtr> r)
{
    if (!r.ok())
        std::abort();
    return *r;
}

void BM_CompileBody(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(zarn::_compile_stat_formula("Default", THREE_LINE_BODY));
}
BENCHMARK(BM_CompileBody);

void BM_CompileAttr(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(zarn::_compile_attr_formula("Standard", "base_cost * level"));
}
BENCHMARK(BM_CompileAttr);

void BM_EvalAttr(benchmark::State& state)
{
    const auto f = compiled(zarn::_compile_attr_formula("Standard", "base_cost * level"));
    const auto base = zarn::Number::integer(std::int64_t{3});
    const auto level = zarn::Number::integer(std::int64_t{2});
    for (auto _ : state)
        benchmark::DoNotOptimize(f->evaluate_attr(base, level));
}
BENCHMARK(BM_EvalAttr);

// v = 2 takes the first return, v = 5 the second.
void BM_EvalBody(benchmark::State& state)
{
    const auto f = compiled(zarn::_compile_stat_formula("Default", THREE_LINE_BODY));
    const auto v = zarn::Number::integer(static_cast<std::int64_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(f->evaluate_stat(v));
}
BENCHMARK(BM_EvalBody)->Arg(2)->Arg(5);

// The general path (a fraction argument), for comparison with the integer path.
void BM_EvalAttrFraction(benchmark::State& state)
{
    const auto f = compiled(zarn::_compile_attr_formula("Standard", "base_cost * level"));
    const auto base = zarn::Number::fraction(1.5);
    const auto level = zarn::Number::integer(std::int64_t{2});
    for (auto _ : state)
        benchmark::DoNotOptimize(f->evaluate_attr(base, level));
}
BENCHMARK(BM_EvalAttrFraction);

void BM_EvalBodyGeneral(benchmark::State& state)
{
    const auto f = compiled(zarn::_compile_stat_formula("Default", THREE_LINE_BODY));
    const zarn::Number values[] = {zarn::Number::truth(true), zarn::Number::fraction(5.0)};
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(f->evaluate_stat(values[i++ & 1u]));
}
BENCHMARK(BM_EvalBodyGeneral);

}  // namespace

BENCHMARK_MAIN();
