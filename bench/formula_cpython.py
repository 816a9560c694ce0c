#!/usr/bin/env python3
"""Times CPython's eval() of compiled code for the formulas that
formula_bench measures, runs formula_bench, and prints the ratio.

usage: bench/formula_cpython.py [path/to/formula_bench]
"""
import json
import os
import subprocess
import sys
import time
import timeit

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_BENCH = os.path.join(HERE, "..", "build", "bench", "formula_bench")

BODY = "if v <= 3:\n    return v * 2\nreturn 6 + (v - 3) * 3"
SAFE_BUILTINS = {"abs": abs, "int": int, "max": max, "min": min, "float": float, "round": round}


# Both sides are timed in CPU time of the process, so that other load on the
# machine counts against neither.
def best_ns(stmt, env, number=200_000, repeat=5):
    timer = timeit.Timer(stmt, globals=env, timer=time.process_time)
    return min(timer.repeat(repeat=repeat, number=number)) / number * 1e9


def cpython_figures():
    # The expression: eval() of its compiled code with the parameters as locals.
    attr_code = compile("base_cost * level", "<formula>", "eval")
    attr_env = {"code": attr_code, "g": {"__builtins__": SAFE_BUILTINS}, "l": {"base_cost": 3, "level": 2}}
    attr = best_ns("eval(code, g, l)", attr_env)

    # The body: compiled once as a function of v. Timed two ways: eval() of compiled
    # code that calls it (as for the expression), and a direct call, the cheapest way
    # CPython can run it.
    source = "def _formula(v):\n" + "\n".join("    " + line for line in BODY.splitlines())
    namespace = {"__builtins__": SAFE_BUILTINS}
    exec(compile(source, "<formula>", "exec"), namespace)
    call_code = compile("_formula(v)", "<formula>", "eval")
    body_eval = sum(best_ns("eval(code, g, {'v': %d})" % v, {"code": call_code, "g": namespace})
                    for v in (2, 5)) / 2
    body_call = sum(best_ns("f(%d)" % v, {"f": namespace["_formula"]}) for v in (2, 5)) / 2

    # Compilation of the body text, for the record.
    compile_ns = best_ns("compile(src, '<formula>', 'exec')", {"src": source}, number=5_000)
    return {"BM_EvalAttr": attr, "BM_EvalBody": body_eval, "BM_EvalBodyCall": body_call,
            "BM_CompileBody": compile_ns}


def our_figures(bench):
    out = subprocess.run(
        [bench, "--benchmark_format=json", "--benchmark_filter=BM_(EvalAttr|EvalBody/[25]|CompileBody)$",
         "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"],
        check=True, capture_output=True, text=True).stdout
    figures = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            scale = {"ns": 1, "us": 1e3, "ms": 1e6}[b["time_unit"]]
            figures[b["run_name"]] = b["cpu_time"] * scale
    figures["BM_EvalBody"] = (figures.pop("BM_EvalBody/2") + figures.pop("BM_EvalBody/5")) / 2
    return figures


def main():
    bench = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_BENCH
    if not os.path.exists(bench):
        sys.exit(f"benchmark program not found: {bench} (build the project first)")
    ours = our_figures(bench)
    ours["BM_EvalBodyCall"] = ours["BM_EvalBody"]
    theirs = cpython_figures()
    print(f"CPU time per call, median of 5 runs (ours) and best of 5 (CPython {sys.version.split()[0]})")
    print(f"{'':34}{'ours (ns)':>10}{'CPython (ns)':>14}{'ratio':>9}")
    rows = [("BM_EvalAttr", "base_cost * level, eval()"),
            ("BM_EvalBody", "three-line body, eval()"),
            ("BM_EvalBodyCall", "three-line body, direct call"),
            ("BM_CompileBody", "compiling the body")]
    for name, label in rows:
        print(f"{label:34}{ours[name]:10.1f}{theirs[name]:14.1f}{theirs[name] / ours[name]:8.1f}x")
    worst = min(theirs[n] / ours[n] for n in ("BM_EvalAttr", "BM_EvalBody"))
    print(f"evaluation against eval() of compiled code: {worst:.1f}x at worst (target 10x): "
          + ("met" if worst >= 10 else "NOT met"))


if __name__ == "__main__":
    main()
