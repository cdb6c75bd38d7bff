#!/usr/bin/env python3
"""What the linker took into a program that is not our own, from its map (ld -Map): each archive
of which it included a member and each object it loaded. Archives that were searched but gave
nothing are not listed. Our own parts are those built in the build tree's folders of our own code
(OWN_FOLDERS); anything else, a library built elsewhere in the build tree included, is listed as
its real path. The linker runs in a program's folder of the build tree and names some parts
relative to it: such a path is tried against each of our folders, and one that names no file
there is listed as it stands, so that nothing slips by.
linked_inputs.py BUILD_DIR MAP...   prints the parts of all maps, one a line, sorted"""
import os
import re
import sys

OWN_FOLDERS = ("toolkit", "frontend", "helper", "testbuild")

# Members: "archive(member)" at the start of a line; objects: "LOAD object". A path may hold
# spaces and parentheses (a clone's folder, "Program Files (x86)"); the lines of the map's other
# parts are indented. A member alone on its line is the line's last parentheses, whatever the
# archive's path holds; ld writes a short one with its reference on the same line, which is read
# only when the archive's path has no parentheses.
_MEMBER_ALONE = re.compile(r"^([^ ].*\.a)\([^()]*\)$")
_MEMBER = re.compile(r"^([^ ()][^()]*\.a)\(")
_LOADED = re.compile(r"^LOAD ([^ ].*\.o(bj)?)$")


def _named_parts(map_path):
    try:
        with open(map_path, encoding="utf-8", errors="surrogateescape") as f:
            text = f.read()
    except OSError:
        text = ""
    if not text:
        raise SystemExit("linked_inputs.py: no link map %s" % map_path)
    for line in text.splitlines():
        match = _MEMBER_ALONE.match(line) or _MEMBER.match(line) or _LOADED.match(line)
        if match:
            yield match.group(1)


def linked_inputs(build, map_path):
    """The parts not our own that one map shows linked, as a sorted list of paths."""
    build = os.path.realpath(build)
    own_roots = [os.path.join(build, folder) + os.sep for folder in OWN_FOLDERS]

    def own(path):
        return any(path.startswith(root) for root in own_roots)

    parts = set()
    for path in set(_named_parts(map_path)):
        if os.path.isabs(path):
            real = os.path.realpath(path)
        else:
            candidates = [os.path.join(build, f, path) for f in OWN_FOLDERS]
            found = [c for c in candidates if os.path.exists(c)]
            real = os.path.realpath(found[0]) if found else path
        if not own(real):
            parts.add(real)
    return sorted(parts)


def main():
    if len(sys.argv) < 3:
        raise SystemExit("usage: linked_inputs.py BUILD_DIR MAP...")
    parts = set()
    for map_path in sys.argv[2:]:
        parts.update(linked_inputs(sys.argv[1], map_path))
    for part in sorted(parts):
        print(part)


if __name__ == "__main__":
    main()
