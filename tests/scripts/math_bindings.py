#!/usr/bin/env python3
"""Every program uses the project's math library, its shared libraries too.

For each program: it defines every function of the list itself (so its own calls were bound at
link time) and imports none of them; and when the dynamic linker loads it and binds every
symbol at once (the mode of `ldd -r`, which relocates and exits without running the program),
each of these functions that a shared library imports (Bullet, Recast/Detour, ...) is bound to
the program, not to the C library's libm.

Usage: math_bindings.py [--functions "sinf cosf ..."] PROGRAM...
(by default the functions of SHAMBLE_MATH_FUNCTIONS in cmake/Math.cmake)
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

BINDING = re.compile(r"binding file (\S+) \[\d+\] to (\S+) \[\d+\]: normal symbol `([^']+)'")


def listed_functions():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "Math.cmake")
    with open(path, encoding="utf-8") as cmake:
        return re.search(r"set\(SHAMBLE_MATH_FUNCTIONS\s+([^)]*)\)", cmake.read()).group(1)


def symbols(program, *flags):
    out = subprocess.run(["nm", *flags, program], check=True, capture_output=True, text=True).stdout
    return {line.split()[-1].split("@")[0] for line in out.splitlines() if line.strip()}


def bindings(program):
    """(importing file, defining file, symbol) for every binding the dynamic linker makes."""
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, LD_TRACE_LOADED_OBJECTS="1", LD_WARN="yes", LD_BIND_NOW="1",
                   LD_DEBUG="bindings", LD_DEBUG_OUTPUT=os.path.join(folder, "log"))
        subprocess.run([program], env=env, check=True, stdout=subprocess.DEVNULL, timeout=60)
        found = []
        for name in os.listdir(folder):
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as log:
                found += BINDING.findall(log.read())
        return found


def check(program, functions):
    problems = []
    defined = symbols(program, "--defined-only")
    imported = symbols(program, "-D", "--undefined-only")
    for name in sorted(functions):
        if name not in defined:
            problems.append(f"{program}: does not define {name} (link the math library)")
        if name in imported:
            problems.append(f"{program}: imports {name} from a shared library")
    itself = os.path.realpath(program)
    found = bindings(program)
    if not found:
        problems.append(f"{program}: the dynamic linker reported no bindings (LD_DEBUG unavailable?)")
    for importer, definer, name in found:
        if name in functions and os.path.realpath(definer) != itself:
            problems.append(f"{program}: {importer} binds {name} to {definer}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--functions", help="the library's functions, separated by spaces")
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    functions = set((args.functions or listed_functions()).split())
    problems = []
    for program in args.programs:
        problems += check(program, functions)
    for problem in problems:
        print(problem)
    print(f"math bindings: {len(args.programs)} programs, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
