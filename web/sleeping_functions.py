#!/usr/bin/env python3
"""Finds the functions of the browser's program that may be on the stack while the game sleeps,
for Asyncify to instrument those and no others (web/web.cmake runs it at every link).

The game sleeps only inside a few imports: emscripten_sleep and the page's awaited waits (the
web host's frame waits, its wait for input and for a file still on its way), and fd_sync, which
in the browser waits for the browser's storage (a kept file's fsync). A function may sleep if it
calls one of them, or calls a function that may sleep, or calls through a pointer that may reach
one. A call through a pointer (call_indirect) can only reach a function of the table with the
same signature, so it may sleep only if one of those may; the exceptions' invoke_ imports call
the table's function named by their first argument, which is nearly always a constant: then only
that function counts. The functions matched by a list of patterns (web/asyncify_pointers.txt)
are known to call through pointers only what never sleeps: their calls through pointers are left
out, their direct calls still count.

Reads a program linked with its names and before Binaryen's optimisations (its -O2 inlines and
merges functions, and never makes one this analysis has not seen), so that every function of the
optimised program is judged. Writes the list in the form -sASYNCIFY_ONLY=@FILE takes, and beside
it FILE.why: each sleeping function and one reason.

Usage: web/sleeping_functions.py PROGRAM.wasm POINTERS.txt OUT.txt
"""
import fnmatch
import os
import re
import subprocess
import sys
import tempfile

# Emscripten's imports that may unwind (its DEFAULT_ASYNCIFY_IMPORTS), as module.field.
SLEEPING_IMPORTS = [
    "env.emscripten_sleep", "env.emscripten_wget", "env.emscripten_wget_data", "env.emscripten_idb_*",
    "env.SDL_Delay", "env.emscripten_scan_registers", "env.emscripten_lazy_load_code",
    "env.emscripten_fiber_swap", "wasi_snapshot_preview1.fd_sync", "env.__wasi_fd_sync",
    "env._emval_await", "env._dlopen_js", "env.__asyncjs__*",
]


def leb(data, i):
    value = shift = 0
    while True:
        byte = data[i]
        i += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, i


def function_names(data):
    """The name section's function names, by function index."""
    names = {}
    i = 8
    while i < len(data):
        section = data[i]
        size, i = leb(data, i + 1)
        end = i + size
        if section == 0:
            length, j = leb(data, i)
            if data[j:j + length] == b"name":
                j += length
                while j < end:
                    kind = data[j]
                    length, j = leb(data, j + 1)
                    next_part = j + length
                    if kind == 1:
                        count, j = leb(data, j)
                        for _ in range(count):
                            index, j = leb(data, j)
                            length, j = leb(data, j)
                            names[index] = data[j:j + length].decode("utf-8", "replace")
                            j += length
                    j = next_part
        i = end
    return names


def signature(text):
    params = " ".join(re.findall(r"\(param (?:\$\S+ )?([^)]*)\)", text)).split()
    results = " ".join(re.findall(r"\(result ([^)]*)\)", text)).split()
    return ("_".join(params) or "none") + "_=>_" + ("_".join(results) or "none")


def without_first_parameter(sig):
    params, results = sig.split("_=>_")
    rest = params.split("_")[1:] if params != "none" else []
    return ("_".join(rest) or "none") + "_=>_" + results


class Function:
    def __init__(self, key, index, sig, imported=None):
        self.key, self.index, self.sig, self.imported = key, index, sig, imported
        self.calls = []        # (key of a function called, its first argument if a constant)
        self.indirect = set()  # signatures called through the table
        self.name = key


def read_program(path):
    """The functions, their calls and the table, from the program's text (without its names,
    which wasm-dis would escape; they are put back by index)."""
    data = open(path, "rb").read()
    with tempfile.TemporaryDirectory() as work:
        bare = os.path.join(work, "bare.wasm")
        subprocess.run(["wasm-opt", "--all-features", path, "--strip-debug", "-o", bare], check=True)
        text = subprocess.run(["wasm-dis", bare], check=True, capture_output=True, text=True).stdout
    functions, table = {}, {}
    imports = 0
    current = None
    waiting = None  # a call whose first argument is on the next line
    for line in text.split("\n"):
        match = re.match(r' \(import "([^"]+)" "([^"]+)" \(func \$([^\s()]+)(.*)$', line)
        if match:
            key = match.group(3)
            functions[key] = Function(key, imports, signature(match.group(4)), match.group(1) + "." + match.group(2))
            imports += 1
            continue
        match = re.match(r" \(func \$(\d+)(.*)$", line)
        if match:
            current = functions[match.group(1)] = Function(match.group(1), imports + int(match.group(1)), signature(match.group(2)))
            continue
        match = re.match(r" \(elem (?:\$\S+ )?\(i32\.const (\d+)\) (?:func )?(.*)\)$", line)
        if match:
            offset = int(match.group(1))
            for n, key in enumerate(re.findall(r"\$([^\s()]+)", match.group(2))):
                table[offset + n] = key
            current = None
            continue
        if line.startswith(" (") and not line.startswith(" (func"):
            if line.startswith(" (elem"):
                raise SystemExit(f"sleeping_functions: a table segment this script does not read: {line[:80]}")
            current = None
            continue
        if current is None:
            continue
        if waiting is not None:
            constant = re.match(r"\s*\(i32\.const (\d+)\)", line)
            current.calls.append((waiting, int(constant.group(1)) if constant else None))
            waiting = None
        for callee, more in re.findall(r"\((?:return_)?call \$([^\s()]+)(\)?)", line):
            if more or not line.rstrip().endswith(callee):
                current.calls.append((callee, None))  # no arguments, or not one a line
            else:
                waiting = callee
        for sig in re.findall(r"\((?:return_)?call_indirect (?:\$\S+ )?\(type \$(\S+?)\)", line):
            current.indirect.add(sig)
        if "call_ref" in line:
            raise SystemExit("sleeping_functions: a call_ref, which this script does not follow")
    unknown = {c for f in functions.values() for c, _ in f.calls if c not in functions} | (set(table.values()) - set(functions))
    if unknown:
        raise SystemExit(f"sleeping_functions: calls to functions not read: {sorted(unknown)[:5]}")
    names = function_names(data)
    for function in functions.values():
        function.name = names.get(function.index, function.key)
    return functions, table


def wildcard(patterns):
    """Binaryen's list matching: the whole name, * standing for any text."""
    if not patterns:
        return lambda name: False
    expression = re.compile("|".join("(?:" + re.escape(p).replace(r"\*", ".*") + ")" for p in patterns), re.S)
    return lambda name: expression.fullmatch(name) is not None


def invokes(function):
    """An exceptions' invoke_ import, or the wrapper that passes 64-bit arguments to one: it calls
    the table's function its first argument names."""
    return (function.imported or "").startswith("env.invoke_") or function.name.startswith("legalfunc$invoke_")


def sleeping(functions, table, pointers_never_sleep):
    """Every function that may sleep, with one reason each."""
    reason = {}
    for key, function in functions.items():
        if function.imported and any(fnmatch.fnmatchcase(function.imported, p) for p in SLEEPING_IMPORTS):
            reason[key] = "sleeps"
    candidates = [f for f in functions.values() if not f.imported]
    trusted = {f.key for f in candidates if pointers_never_sleep(f.name)}
    changed = True
    while changed:
        changed = False
        sleeping_signatures = {functions[k].sig for k in table.values() if k in reason}
        for function in candidates:
            if function.key in reason:
                continue
            why = None
            for callee, constant in function.calls:
                if why:
                    break
                if not invokes(functions[callee]):
                    if callee in reason:
                        why = "calls " + functions[callee].name
                elif constant is not None:
                    if table.get(constant) in reason:
                        why = "invokes " + functions[table[constant]].name
                elif function.key not in trusted:
                    # The wrapper's own parameters are the called function's, before the 64-bit
                    # ones were split for the import.
                    called = without_first_parameter((function if invokes(function) else functions[callee]).sig)
                    if called in sleeping_signatures:
                        why = "invokes a pointer to a " + called
            if not why and function.key not in trusted:
                why = next(("calls a pointer to a " + s for s in function.indirect if s in sleeping_signatures), None)
            if why:
                reason[function.key] = why
                changed = True
    return {functions[k].name: why for k, why in reason.items() if not functions[k].imported}


def binaryen_split(joined):
    """How Binaryen 108 reads the list: split at commas, joined again while a bracket is open."""
    parts, current, depth = [], None, 0
    for piece in joined.split(","):
        current = piece if current is None else current + "," + piece
        depth += sum(c in "(<[{" for c in piece) - sum(c in ")>]}" for c in piece)
        if depth == 0:
            parts.append(current)
            current = None
    return parts


def pattern_for(name):
    """The name as a pattern that survives Emscripten's reading (which turns . into a space,
    # into & and ? into a comma) and Binaryen's splitting (unbalanced brackets, as in operator<,
    join names): those characters become *, which matches them too."""
    pattern = re.sub(r"[.#?]", "*", name)
    depth = 0
    for c in pattern:
        depth += (c in "(<[{") - (c in ")>]}")
        if depth < 0:
            break
    if depth != 0:
        pattern = re.sub(r"operator(<<=|>>=|<=>|<<|>>|<=|>=|->\*|->|<|>)", "operator*", pattern)
    if binaryen_split(pattern) != [pattern]:
        # A comma outside brackets, or brackets that still do not balance: keep the name's start.
        cut = min(i for i, c in enumerate(pattern) if c in "(<[{,)>]}")
        pattern = pattern[:cut] + "*"
    return pattern


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    program, pointers_path, out = sys.argv[1:]
    trusted = [line.rstrip("\n") for line in open(pointers_path) if line.strip() and not line.startswith("#")]
    functions, table = read_program(program)
    reasons = sleeping(functions, table, wildcard(trusted))
    if not reasons:
        raise SystemExit("sleeping_functions: nothing sleeps, so the program needs no Asyncify")
    patterns = sorted({pattern_for(name) for name in reasons})
    for name in reasons:
        if not wildcard([pattern_for(name)])(name):
            raise SystemExit(f"sleeping_functions: no pattern matches {name}")
    if binaryen_split(",".join(patterns)) != patterns:
        raise SystemExit("sleeping_functions: the list would not be read back as written")
    with open(out + ".part", "w") as listing:
        listing.write("\n".join(patterns) + "\n")
    os.replace(out + ".part", out)
    with open(out + ".why", "w") as why:
        for name in sorted(reasons):
            why.write(f"{name}\n    {reasons[name]}\n")


if __name__ == "__main__":
    main()
