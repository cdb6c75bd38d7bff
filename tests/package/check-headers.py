#!/usr/bin/env python3
"""Reads each program's PE header flags as Windows' loader and binary analysers read them, and
checks that they are the ones Microsoft's linker sets for a Windows 7 program: DYNAMIC_BASE with
its relocations kept (ASLR), NX_COMPAT, NO_SEH, TERMINAL_SERVER_AWARE, OS and subsystem version
6.1, no section both writable and executable. NO_SEH must be true: no code may write fs:[0], the
head of the SEH chain. A program named with --stack-guard NAME=MAP is checked for stack
protection too: the link map names the guard's failure handler, and the code must call it. Each
program imports exactly the system DLLs that docs/packaging.md names for it, in its import and
delay-load tables; every other DLL it uses is loaded at run time from the system folder.
check-headers.py [--stack-guard NAME=MAP]... PROGRAM..."""
import argparse
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pe_image  # noqa: E402

OBJDUMP = "i686-w64-mingw32-objdump"
FLAGS = {
    "DYNAMIC_BASE": 0x0040,
    "NX_COMPAT": 0x0100,
    "NO_SEH": 0x0400,
    "TERMINAL_SERVER_AWARE": 0x8000,
}
WINDOWS_7 = (6, 1)
IMPORTS = {
    "Ordalix.exe": {"KERNEL32.DLL", "USER32.DLL", "GDI32.DLL", "ADVAPI32.DLL", "MSVCRT.DLL"},
    "Vesk.exe": {"KERNEL32.DLL", "MSVCRT.DLL"},
}
# Instructions whose first operand (Intel syntax) is read, not written.
READS_FIRST_OPERAND = {"push", "cmp", "test", "bt"}
CHAIN_HEAD = ("0x0", "0x1", "0x2", "0x3")
REGISTERS = {"eax", "ebx", "ecx", "edx", "esi", "edi", "ebp", "esp"}
INSTRUCTION = re.compile(r"^\s*[0-9a-f]+:\t(?:[0-9a-f]{2} )+\s*\t(\S+)\s*(.*)$")


def disassembly(path):
    return subprocess.run([OBJDUMP, "-d", "-M", "intel", path], check=True,
                          capture_output=True, text=True).stdout.splitlines()


def writes_to_seh_chain(lines):
    """Instructions that write the head of the SEH chain: through fs: at offsets 0 to 3 or at an
    offset not known until run time, or through the thread block's own address (fs:0x18, as
    NtCurrentTeb() reads it) at offsets 0 to 3 while a register still holds it."""
    holding_tib = set()  # registers that hold the thread block's address
    for line in lines:
        match = INSTRUCTION.match(line)
        if not match:
            continue
        mnemonic, operands = match.group(1), match.group(2)
        target, _, source = operands.partition(",")
        written = mnemonic not in READS_FIRST_OPERAND
        at = re.search(r"\bfs:(\S+)", target)
        if written and at and (at.group(1) in CHAIN_HEAD or at.group(1).startswith("[")):
            yield line.strip()
        through = re.search(r"\[(\w+)(?:\+(0x[0-3]))?\]", target)
        if written and through and through.group(1) in holding_tib:
            yield line.strip()
        if mnemonic == "mov" and target in REGISTERS:
            holding_tib.discard(target)
            if re.fullmatch(r"(?:DWORD PTR )?fs:0x18", source) or source in holding_tib:
                holding_tib.add(target)
        elif written and target in REGISTERS:
            holding_tib.discard(target)
        elif mnemonic in ("call", "ret", "jmp"):
            holding_tib -= {"eax", "ecx", "edx"} if mnemonic == "call" else holding_tib


def stack_guard_calls(lines, link_map):
    """How many places call the guard's failure handler; None when the link took none in."""
    with open(link_map, errors="replace") as f:
        found = re.search(r"^\s+0x0*([0-9a-f]+)\s+_?__stack_chk_fail$", f.read(), re.M)
    if not found:
        return None
    call = re.compile(r"\tcall\s+(?:0x)?0*%s\b" % found.group(1))
    return sum(1 for line in lines if call.search(line))


def problems(path, link_map):
    image = pe_image.read(path)
    found = []
    for name, bit in FLAGS.items():
        if not image.dll_characteristics & bit:
            yield "%s is not set" % name
        else:
            found.append(name)
    if (image.os_major, image.os_minor) != WINDOWS_7:
        yield "OS version %d.%d, not 6.1" % (image.os_major, image.os_minor)
    if (image.subsystem_major, image.subsystem_minor) != WINDOWS_7:
        yield "subsystem version %d.%d, not 6.1" % (image.subsystem_major, image.subsystem_minor)
    relocations = image.directory(pe_image.DIRECTORY_BASERELOC)[1]
    if image.characteristics & pe_image.IMAGE_FILE_RELOCS_STRIPPED or not relocations:
        yield "relocations stripped: ASLR cannot move the image"
    both = pe_image.IMAGE_SCN_MEM_WRITE | pe_image.IMAGE_SCN_MEM_EXECUTE
    for section in image.sections:
        if section.characteristics & both == both:
            yield "section %s is both writable and executable" % section.name
    imported = [name for name, _ in image.imports()]
    allowed = IMPORTS.get(os.path.basename(path), set())
    for name in imported:
        if name.upper() not in allowed:
            yield "imports %s, which docs/packaging.md does not name" % name
    # The table of docs/packaging.md says what each program imports: all of it, and no more.
    for name in sorted(allowed - {name.upper() for name in imported}):
        yield "does not import %s, which docs/packaging.md names" % name
    # A DLL loaded on first use through the delay-load table is imported all the same.
    for name in image.delay_imports():
        if name.upper() not in allowed:
            yield "delay-imports %s, which docs/packaging.md does not name" % name
    lines = disassembly(path)
    for write in writes_to_seh_chain(lines):
        yield "writes the SEH chain (fs:[0]) although NO_SEH says it does not: %s" % write
    summary = "%s, OS %d.%d, subsystem %d.%d, relocations %d bytes, imports %s" % (
        " ".join(found), image.os_major, image.os_minor, image.subsystem_major,
        image.subsystem_minor, relocations, " ".join(imported))
    if link_map:
        calls = stack_guard_calls(lines, link_map)
        with open(link_map, errors="replace") as f:
            if "libssp.a(ssp.o)" in f.read():
                yield ("libssp's guard set-up is linked, which loads the CryptoAPI at start-up, "
                       "instead of toolkit/stack_guard.cpp")
        if not calls:
            yield "no stack protection: %s" % (
                "the link took no stack guard in" if calls is None else "no code checks the guard")
        else:
            summary += ", stack guard checked in %d places" % calls
    print("%s: %s" % (os.path.basename(path), summary))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--stack-guard", action="append", default=[], metavar="NAME=MAP")
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    maps = dict(pair.split("=", 1) for pair in args.stack_guard)
    failed = False
    for program in args.programs:
        name = os.path.basename(program)
        try:
            found = list(problems(program, maps.get(name)))
        except (OSError, ValueError, subprocess.CalledProcessError) as error:
            found = ["unreadable: %s" % error]
        for problem in found:
            print("%s: %s" % (name, problem))
        failed = failed or bool(found)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
