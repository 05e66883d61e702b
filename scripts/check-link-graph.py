#!/usr/bin/env python3
"""Checks that the product libraries link each other in one direction only.

Reads the library list the build writes (tests/scripts/CMakeLists.txt): one line per library,
"name<TAB>top folder index<TAB>file<TAB>declared links separated by spaces", in the order the build
defines them. Fails, naming the libraries and a symbol of each link, when
- the declared links form a cycle;
- a library declares a link to one of a folder listed after its own at the top level;
- the symbols the built libraries use from each other (nm) form a cycle;
- a library uses symbols of one it does not reach through its declared links.
A static library with such a cycle still links with a linker that searches archives in any
order, so only the symbols show it.
Exit status: 0 clean, 1 faults found, 77 when a library file is missing (tree not built).
"""
import os
import subprocess
import sys
from collections import defaultdict

STRONG = set("TDBRCi")


def read_libraries(path):
    libs = []
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            name, folder, file, links = (line.split("\t") + [""] * 4)[:4]
            libs.append((name, int(folder), file, [x for x in links.split() if x]))
    return libs


def symbols(file):
    """Strongly defined and undefined global symbols of an archive or shared library."""
    shared = ".so" in file.rsplit("/", 1)[-1]
    command = ["nm", "-P", "-g"] + (["-D"] if shared else []) + [file]
    out = subprocess.run(command, capture_output=True, text=True, check=True).stdout
    defined, undefined = set(), set()
    for line in out.splitlines():
        fields = line.split()
        if len(fields) < 2 or len(fields[1]) != 1:
            continue
        if fields[1] in STRONG:
            defined.add(fields[0])
        elif fields[1] == "U":
            undefined.add(fields[0])
    return defined, undefined - defined


def find_cycle(nodes, edges):
    """One cycle of the graph as a list of nodes (first repeated at the end), or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for next_node in sorted(edges.get(node, ())):
            if state.get(next_node) == 1:
                return stack[stack.index(next_node):] + [next_node]
            if next_node not in state:
                found = visit(next_node)
                if found:
                    return found
        stack.pop()
        state[node] = 2
        return None

    for node in nodes:
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def reachable(start, edges):
    seen, todo = set(), [start]
    while todo:
        for next_node in edges.get(todo.pop(), ()):
            if next_node not in seen:
                seen.add(next_node)
                todo.append(next_node)
    return seen


def demangle(symbol):
    try:
        return subprocess.run(["c++filt", symbol], capture_output=True, text=True).stdout.strip() or symbol
    except OSError:
        return symbol


def main():
    if len(sys.argv) != 2:
        print("usage: check-link-graph.py LIBRARY-LIST", file=sys.stderr)
        return 2
    libs = read_libraries(sys.argv[1])
    names = [name for name, _, _, _ in libs]
    known = set(names)
    folder = {name: index for name, index, _, _ in libs}
    declared = {name: [x for x in links if x in known and x != name] for name, _, _, links in libs}
    faults = []

    cycle = find_cycle(names, declared)
    if cycle:
        faults.append("declared links form a cycle: " + " -> ".join(cycle))
    for name in names:
        for dep in declared[name]:
            if folder[dep] > folder[name]:
                faults.append("%s links %s, whose folder is listed after its own" % (name, dep))

    missing = [file for _, _, file, _ in libs if not os.path.isfile(file)]
    if missing:
        print("\n".join(faults))
        print("not built: " + ", ".join(missing))
        return 1 if faults else 77

    defined, undefined = {}, {}
    for name, _, file, _ in libs:
        defined[name], undefined[name] = symbols(file)
    definers = defaultdict(list)
    for name in names:
        for symbol in defined[name]:
            definers[symbol].append(name)
    # A symbol that two libraries define (a shared library and its static twin) is taken from
    # the one the user reaches through its links.
    used = defaultdict(dict)  # user -> {library: one symbol it uses from it}
    unreached = []
    for name in names:
        declared_reach = reachable(name, declared)
        for symbol in sorted(undefined[name]):
            libs_defining = [lib for lib in definers.get(symbol, ()) if lib != name]
            if not libs_defining:
                continue
            reached = [lib for lib in libs_defining if lib in declared_reach]
            for lib in reached or libs_defining:
                used[name].setdefault(lib, symbol)
            if not reached:
                unreached.append((name, libs_defining[0], symbol))

    cycle = find_cycle(names, used)
    if cycle:
        steps = ["%s -> %s (%s)" % (a, b, demangle(used[a][b])) for a, b in zip(cycle, cycle[1:])]
        faults.append("libraries use each other's symbols in a cycle:\n  " + "\n  ".join(steps))
    reported = set()
    for name, lib, symbol in unreached:
        if (name, lib) not in reported:
            reported.add((name, lib))
            faults.append("%s uses %s of %s without linking it" % (name, demangle(symbol), lib))

    if faults:
        print("\n".join(faults))
        return 1
    print("%d libraries, no cycle" % len(names))
    return 0


if __name__ == "__main__":
    sys.exit(main())
