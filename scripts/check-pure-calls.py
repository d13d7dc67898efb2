#!/usr/bin/env python3
"""Fails when compiled code calls __cxa_pure_virtual directly.

Only vtables name __cxa_pure_virtual. Code that calls it is a virtual call
for which the compiler found no function it could reach: gcc concludes that
for an interface declared in the unnamed namespace with no class deriving
from it in its file, although objects from outside the program (the system's
COM and Windows Runtime objects) do implement it. In a MinGW program the
call then goes to an unresolved address and the program faults there.

Usage: check-pure-calls.py OBJDUMP FILE... (objects or static libraries; an
argument may be a CMake list of them)
"""
import re
import subprocess
import sys


def main():
    if len(sys.argv) < 3:
        print(__doc__.split("Usage: ")[1].strip(), file=sys.stderr)
        return 2
    objdump = sys.argv[1]
    files = [f for arg in sys.argv[2:] for f in arg.split(";") if f]
    member = re.compile(r"^(\S.*):\s+file format ")
    function = re.compile(r"^[0-9a-f]+ <([^>]*)>:$")
    pure_call = re.compile(r"^\s+[0-9a-f]+: \S+\s+__cxa_pure_virtual\b")
    where, current, bad = "?", "?", []
    for path in files:
        with subprocess.Popen([objdump, "-dr", path], stdout=subprocess.PIPE, text=True) as p:
            for line in p.stdout:
                if m := member.match(line):
                    where = m.group(1)
                elif m := function.match(line):
                    current = m.group(1)
                elif pure_call.match(line):
                    bad.append(f"  {where}: {current}")
        if p.returncode != 0:
            print(f"{objdump} -dr {path} failed", file=sys.stderr)
            return 1
    if bad:
        print(f"{len(bad)} direct call(s) of __cxa_pure_virtual (a virtual call the compiler found no target for):")
        print("\n".join(bad))
        return 1
    print("no code calls __cxa_pure_virtual")
    return 0


if __name__ == "__main__":
    sys.exit(main())
