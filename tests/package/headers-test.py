#!/usr/bin/env python3
"""The header and resource checks cannot pass a program that lacks what they check: each fault is
planted in a copy of a shipped program, as a build without the linker flag, the compiler option
or the resource language would have it, and the check must fail, naming it. The programs as built
must pass. headers-test.py BUILD_DIR"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import pe_image  # noqa: E402

RT_VERSION, RT_MANIFEST = 16, 24


def clear_flag(bit):
    def plant(data, image):
        struct.pack_into("<H", data, image.dll_characteristics_offset,
                         image.dll_characteristics & ~bit)
    return plant


def windows_nt4(field):
    def plant(data, image):
        struct.pack_into("<HH", data, image.version_offset + field, 4, 0)
    return plant


def strip_relocations(data, image):
    struct.pack_into("<H", data, image.characteristics_offset,
                     image.characteristics | pe_image.IMAGE_FILE_RELOCS_STRIPPED)


def writable_code(data, image):
    code = next(s for s in image.sections if s.characteristics & pe_image.IMAGE_SCN_MEM_EXECUTE)
    struct.pack_into("<I", data, code.characteristics_offset,
                     code.characteristics | pe_image.IMAGE_SCN_MEM_WRITE)


def seh_frame(instruction):
    """An instruction that links a handler into the SEH chain, put where the program starts."""
    def plant(data, image):
        at = image.offset(image.entry_rva)
        data[at:at + len(instruction)] = instruction
    return plant


def language(kind, value):
    def plant(data, image):
        for resource in image.resources():
            if resource.kind == kind:
                struct.pack_into("<I", data, resource.language_offset, value)
    return plant


def unguarded(link_map):
    """Every call of the stack guard's failure handler made a no-op, as in code built without."""
    def plant(data, image):
        with open(link_map, errors="replace") as f:
            fail = int(re.search(r"^\s+0x([0-9a-f]+)\s+_?__stack_chk_fail$", f.read(), re.M)
                       .group(1), 16)
        for at in range(len(data) - 5):
            if data[at] == 0xE8:
                try:
                    rva = next(s.rva + at - s.raw for s in image.sections
                               if s.raw <= at < s.raw + s.raw_size)
                except StopIteration:
                    continue
                target = image.image_base + rva + 5 + struct.unpack_from("<i", data, at + 1)[0]
                if target == fail:
                    data[at:at + 5] = b"\x90" * 5
    return plant


def imported(old, new):
    def plant(data, image):
        at = dict(image.imports())[old]
        data[at:at + len(old)] = new.encode("ascii").ljust(len(old), b"\0")
    return plant


def delay_imported(dll):
    """A delay-load table naming DLL, written into the slack at the end of a section."""
    def plant(data, image):
        section = next(s for s in image.sections if s.raw_size - s.virtual_size >= 64)
        rva, at = section.rva + section.virtual_size, section.raw + section.virtual_size
        data[at:at + 64] = (struct.pack("<8I", 1, rva + 48, 0, 0, 0, 0, 0, 0) + bytes(16) +
                            dll.encode("ascii").ljust(16, b"\0"))
        entry = image.directories_offset + 8 * pe_image.DIRECTORY_DELAY_IMPORT
        data[entry:entry + 8] = struct.pack("<II", rva, 32)
    return plant


def run(checker, *args):
    result = subprocess.run([sys.executable, os.path.join(here, checker)] + list(args),
                            capture_output=True, text=True)
    return result.returncode, result.stdout


def main():
    build = sys.argv[1]
    link_map = os.path.join(build, "link-maps", "Ordalix.map")
    guard = "--stack-guard=Ordalix.exe=" + link_map
    headers = ("check-headers.py", guard)
    languages = ("check-resource-languages.py",)
    faults = [
        ("DYNAMIC_BASE cleared", clear_flag(0x0040), headers, "DYNAMIC_BASE is not set"),
        ("NX_COMPAT cleared", clear_flag(0x0100), headers, "NX_COMPAT is not set"),
        ("NO_SEH cleared", clear_flag(0x0400), headers, "NO_SEH is not set"),
        ("TERMINAL_SERVER_AWARE cleared", clear_flag(0x8000), headers,
         "TERMINAL_SERVER_AWARE is not set"),
        ("OS version 4.0", windows_nt4(0), headers, "OS version 4.0"),
        ("subsystem version 4.0", windows_nt4(8), headers, "subsystem version 4.0"),
        ("relocations stripped", strip_relocations, headers, "relocations stripped"),
        ("code section writable", writable_code, headers, "both writable and executable"),
        ("mov fs:[0], esp", seh_frame(b"\x64\x89\x25\x00\x00\x00\x00"), headers,
         "writes the SEH chain"),
        ("mov fs:[0], eax (short form)", seh_frame(b"\x64\xa3\x00\x00\x00\x00"), headers,
         "writes the SEH chain"),
        ("pop fs:[0]", seh_frame(b"\x64\x8f\x05\x00\x00\x00\x00"), headers,
         "writes the SEH chain"),
        ("mov fs:[ecx], esp", seh_frame(b"\x64\x89\x21"), headers, "writes the SEH chain"),
        ("mov fs:[2], ax (the head's upper half)", seh_frame(b"\x64\x66\xa3\x02\x00\x00\x00"),
         headers, "writes the SEH chain"),
        ("the head written through NtCurrentTeb()",
         seh_frame(b"\x64\x8b\x0d\x18\x00\x00\x00\x89\xca\x89\x22"), headers,
         "writes the SEH chain"),
        ("version under 0x0409", language(RT_VERSION, 0x0409), languages,
         "version 1 is stored under language 0x0409"),
        ("manifest under 0x0409", language(RT_MANIFEST, 0x0409), languages,
         "manifest 1 is stored under language 0x0409"),
    ]
    work = tempfile.mkdtemp()
    failed = False
    try:
        for program in ("Ordalix.exe", "Vesk.exe"):
            original = os.path.join(build, "Ordalix", program)
            for checker in (headers, languages):
                code, out = run(checker[0], *checker[1:], original)
                if code:
                    print("%s as built fails %s:\n%s" % (program, checker[0], out))
                    failed = True
            cases = faults + ([("no stack guard", unguarded(link_map), headers,
                                "no stack protection")] if program == "Ordalix.exe" else [])
            # A DLL that the docs say the program never imports, in place of one it does.
            cases += [("an import of %s" % new, imported(old, new), headers, "imports %s" % new)
                      for old, new in {"Ordalix.exe": [("ADVAPI32.dll", "COMCTL32.dll"),
                                                       ("GDI32.dll", "ole32.dll")],
                                       "Vesk.exe": [("KERNEL32.dll", "SHELL32.dll"),
                                                    ("msvcrt.dll", "USER32.dll")]}[program]]
            # One the docs name, gone: its descriptor names another that the program has.
            gone, kept = {"Ordalix.exe": ("ADVAPI32.dll", "KERNEL32.dll"),
                          "Vesk.exe": ("msvcrt.dll", "KERNEL32.dll")}[program]
            cases += [("no import of %s" % gone, imported(gone, kept), headers,
                       "does not import %s" % gone.upper())]
            cases += [("a delay import of SHELL32.dll", delay_imported("SHELL32.dll"), headers,
                       "delay-imports SHELL32.dll")]
            for what, plant, checker, expected in cases:
                data = bytearray(open(original, "rb").read())
                plant(data, pe_image.PeImage(bytes(data)))
                copy = os.path.join(work, program)
                with open(copy, "wb") as f:
                    f.write(data)
                code, out = run(checker[0], *checker[1:], copy)
                if code == 0:
                    print("%s with %s passes %s" % (program, what, checker[0]))
                    failed = True
                elif expected not in out:
                    print("%s with %s fails without naming it:\n%s" % (program, what, out))
                    failed = True
    finally:
        shutil.rmtree(work)
    if not failed:
        print("headers: every planted fault fails its check")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
