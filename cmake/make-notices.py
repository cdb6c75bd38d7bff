#!/usr/bin/env python3
"""Writes the notices file of the program folder from what the linker put into the programs.

Every library part taken from outside the build tree is traced, through the Debian package that
installed it (or, for libpng, the source we built), to one of the libraries below; each library
gets a section with its copyright notices and the whole texts of the licences that apply to the
parts linked, so that the file stands on its own on a machine without Debian's licence folder.
A part that no library below covers, a notice that cannot be found, or a text that still points
at a file of the build machine stops the build, so that a library added later cannot slip in
without. UTF-8 with a byte-order mark and CRLF line ends (cmake/windows-text.sh).
make-notices.py OUTPUT BUILD_DIR PNG_LIBRARY LIBPNG_SOURCE_DIR MAP..."""
import fnmatch
import os
import re
import subprocess
import sys
import textwrap

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from linked_inputs import linked_inputs  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
GPL3 = "/usr/share/common-licenses/GPL-3"
RULE = "=" * 78


class Missing(Exception):
    pass


def read(path, what="its notice"):
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except OSError:
        text = ""
    if not text.strip():
        raise Missing("%s %s is missing" % (what, path))
    return text


# Debian's machine-readable copyright files: paragraphs of "Field: value" lines, continued by
# indented lines, " ." an empty line.
def dep5_paragraphs(text):
    for block in re.split(r"\n\s*\n", text):
        fields, key = {}, None
        for line in block.splitlines():
            if line[:1] in (" ", "\t") and key:
                fields[key].append("" if line.strip() == "." else line[1:])
            elif ":" in line:
                key, value = line.split(":", 1)
                fields[key] = [value.strip()]
        if fields:
            yield fields


def dep5_sections(path, sources):
    """The copyright and whole licence of every paragraph whose Files cover one of the sources
    named, in the order of the file."""
    paragraphs = list(dep5_paragraphs(read(path)))
    licences = {p["License"][0]: p["License"][1:] for p in paragraphs
                if "License" in p and "Files" not in p and len(p["License"]) > 1}
    chosen = set()
    for source in sources:
        covering = [i for i, p in enumerate(paragraphs) if "Files" in p and any(
            fnmatch.fnmatchcase(source, glob) for glob in " ".join(p["Files"]).split())]
        if not covering:
            raise Missing("its notice %s covers no file %s" % (path, source))
        chosen.update(covering)
    out = []
    for p in (paragraphs[i] for i in sorted(chosen)):
        name, own_text = p["License"][0], p["License"][1:]
        text = own_text or licences.get(name)
        if not text:
            raise Missing("its notice %s has no text of the licence %s" % (path, name))
        copyright_lines = [line.strip() for line in p.get("Copyright", []) if line.strip()]
        out.append("Copyright: %s\nLizenz: %s\n\n%s" % (
            "\n           ".join(copyright_lines), name, "\n".join(text).strip("\n")))
    return out


def between(path, start, end):
    """The passage of a file from the line that starts with START to the one that ends with END."""
    text = read(path)
    match = re.search(r"^%s.*?%s$" % (re.escape(start), re.escape(end)), text, re.M | re.S)
    if not match:
        raise Missing("its notice %s lacks the passage '%s'" % (path, start))
    return match.group(0)


def libpng_text(source):
    # scripts/build-libpng records which Debian revision it built, beside the source's link.
    record = os.path.join(os.path.dirname(os.path.normpath(source)), "libpng-source.txt")
    first = read(record, "the record of the revision built (scripts/build-libpng writes it),"
                 ).splitlines()[0].split()
    if len(first) != 2 or first[0] != "libpng1.6":
        raise Missing("its record %s does not name the version built" % record)
    version = first[1]
    # The source's own changelog names the revision it is; a record left from another stops here.
    changelog = read(os.path.join(source, "debian", "changelog"), "the source's changelog")
    built = re.match(r"libpng1\.6 \(([^)]+)\)", changelog)
    if not built or built.group(1) != version:
        raise Missing("its record %s names %s, and the source %s is %s (run scripts/setup)" % (
            record, version, source, built.group(1) if built else "of no version"))
    heading = "libpng %s (Debian-Quellpaket libpng1.6, Version %s)" % (version.split("-")[0], version)
    return heading, [read(os.path.join(source, "LICENSE")).strip("\n")]


def zlib_text(package):
    return "zlib", dep5_sections("/usr/share/doc/%s/copyright" % package, ["inflate.c"])


# Sources of the runtime's parts that the link maps show linked (their members' names): the
# start-up code, helpers and mathematics, the number conversions (gdtoa) and the printf family,
# the import libraries; winpthreads where libpthread.a is linked.
MINGW_SOURCES = [
    "mingw-w64-crt/crt/crtexe.c", "mingw-w64-crt/crt/tlssup.c", "mingw-w64-crt/misc/strnlen.c",
    "mingw-w64-crt/math/modf.c", "mingw-w64-crt/math/x86/floor.S", "mingw-w64-crt/gdtoa/gdtoa.c",
    "mingw-w64-crt/stdio/mingw_pformat.c", "mingw-w64-crt/stdio/mingw_vfprintf.c",
    "mingw-w64-crt/lib32/kernel32.def",
]
WINPTHREADS_SOURCES = ["mingw-w64-libraries/winpthreads/src/thread.c",
                       "mingw-w64-libraries/winpthreads/include/pthread.h"]


def mingw_text(package, files):
    threads = {"libpthread.a", "libwinpthread.a"} & set(files)
    sources = MINGW_SOURCES + (WINPTHREADS_SOURCES if threads else [])
    return "MinGW-w64-Laufzeit", dep5_sections("/usr/share/doc/%s/copyright" % package, sources)


def gcc_text(package, files):
    path = "/usr/share/doc/%s/copyright" % package
    notice = between(path, "GCC is Copyright", "Free Software Foundation, Inc.")
    terms = textwrap.fill(
        "Die Dateien %s gehören zu den Laufzeitbibliotheken von GCC und stehen unter der GNU "
        "General Public License, Version 3 oder später, mit der GCC Runtime Library Exception, "
        "Version 3.1. Beide Texte folgen." % words(files), 78)
    exception = between(path, "GCC RUNTIME LIBRARY EXCEPTION",
                        "requirements of the license of GCC.")
    return "GCC-Laufzeitbibliotheken", [notice, terms, exception, read(GPL3).strip("\n")]


# Which library a linked part belongs to: by the package that installed it and its file name.
LIBRARIES = [
    ("zlib", r"^libz-mingw-w64-dev$", r"^libz\.a$", lambda pkg, files: zlib_text(pkg)),
    ("mingw", r"^mingw-w64-i686-dev$", r"^(crt2\.o|lib[a-z0-9_]+\.a)$", mingw_text),
    ("gcc", r"^(gcc|g\+\+)-mingw-w64-i686-(posix|win32)(-runtime)?$",
     r"^(crtbegin\.o|crtend\.o|libgcc\.a|libgcc_eh\.a|libstdc\+\+\.a|libssp(_nonshared)?\.a)$",
     gcc_text),
]


def owners(paths):
    """The Debian package of each path that one installed, without architecture qualifier."""
    result = subprocess.run(["dpkg", "-S"] + paths, capture_output=True, text=True)
    owner = {}
    for line in result.stdout.splitlines():
        packages, _, path = line.partition(": /")
        owner["/" + path] = packages.split(",")[0].split(":")[0].strip()
    return owner


def words(items):
    return ", ".join(sorted(set(items)))


def main():
    if len(sys.argv) < 6:
        raise SystemExit("usage: make-notices.py OUTPUT BUILD_DIR PNG_LIBRARY LIBPNG_SOURCE_DIR MAP...")
    out, build, png_library, png_source = sys.argv[1:5]
    png_library = os.path.realpath(png_library)
    # Which program holds which part: a map is named after its program.
    held = {os.path.basename(m)[:-len(".map")] + ".exe": linked_inputs(build, m)
            for m in sys.argv[5:]}
    parts = sorted({p for ps in held.values() for p in ps})
    if not parts:
        raise SystemExit("make-notices.py: the link maps name no library")
    owner = owners([p for p in parts if p != png_library])

    groups, problems = {}, []  # kind -> [(path, package)]
    for path in parts:
        if path == png_library:
            groups.setdefault("libpng", []).append((path, ""))
            continue
        package = owner.get(path)
        if not package:
            problems.append("%s is linked in, but no package installed it" % path)
            continue
        kind = next((k for k, pkgs, names, _ in LIBRARIES
                     if re.match(pkgs, package) and re.match(names, os.path.basename(path))), None)
        if kind is None:
            problems.append("%s is linked in, but no notice covers it (package %s)" % (path, package))
            continue
        groups.setdefault(kind, []).append((path, package))

    sections = []
    order = ["libpng"] + [k for k, *_ in LIBRARIES]
    for kind, owned in sorted(groups.items(), key=lambda g: order.index(g[0])):
        paths = [p for p, _ in owned]
        packages = sorted({pkg for _, pkg in owned if pkg})
        package = packages[0] if packages else ""
        files = [os.path.basename(p) for p in paths]
        try:
            if kind == "libpng":
                heading, texts = libpng_text(png_source)
            else:
                make = next(m for k, _, _, m in LIBRARIES if k == kind)
                heading, texts = make(package, files)
        except Missing as problem:
            problems.append("%s is linked in, but %s" % (", ".join(paths), problem))
            continue
        if packages:
            heading += "; Debian-Paket %s" % ", ".join("%s %s" % (pkg, subprocess.run(
                ["dpkg-query", "-W", "-f=${Version}", pkg], capture_output=True, text=True).stdout)
                for pkg in packages)
        holders = []
        for program, its in held.items():
            mine = [os.path.basename(p) for p in paths if p in its]
            if mine:
                holders.append(program if len(mine) == len(paths) else
                               "%s (%s)" % (program, words(mine)))
        body = "\n\n".join(texts)
        for line in body.splitlines():
            if re.search(r"(^|[\s`'(])/(usr|etc|var|opt|home)/", line):
                problems.append("the notice of %s points at a file of the build machine: %s"
                                % (heading, line.strip()))
        sections.append("%s\n%s\nEnthalten in: %s\nDateien: %s\n%s\n\n%s\n" % (
            RULE, heading, "; ".join(holders), words(files), RULE, body))
    if problems:
        for problem in problems:
            print("make-notices.py: %s" % problem, file=sys.stderr)
        raise SystemExit(1)

    text = ("Ordalix: Hinweise zu den Bibliotheken in Ordalix.exe und Vesk.exe\n\n"
            "Ordalix.exe und Vesk.exe enthalten fest eingebundene Teile der folgenden\n"
            "Bibliotheken. Soweit deren Lizenzen es verlangen, liegen ihre Copyright-Hinweise\n"
            "und Lizenztexte jeder Kopie bei: Hier stehen sie vollst\u00e4ndig und im Wortlaut.\n"
            "Bei jedem Abschnitt steht unter \"Enthalten in\", welches Programm welche Teile\n"
            "enth\u00e4lt, und unter \"Dateien\", welche Dateien der Bibliothek eingebunden sind.\n\n"
            + "\n".join(sections))
    plain = out + ".plain"
    with open(plain, "w", encoding="utf-8") as f:
        f.write(text)
    subprocess.run([os.path.join(HERE, "windows-text.sh"), out, plain], check=True)
    os.remove(plain)


if __name__ == "__main__":
    main()
