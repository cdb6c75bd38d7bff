#!/usr/bin/env python3
"""Reads the language of every resource out of each program: the icon and the version details
are German (0x0407), as the texts and the version block's translation are, and the manifest is
language-neutral, which Windows' loader finds for a user of any language.
check-resource-languages.py PROGRAM..."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pe_image  # noqa: E402

GERMAN, NEUTRAL = 0x0407, 0x0000
EXPECTED = {3: ("icon", GERMAN), 14: ("icon group", GERMAN), 16: ("version", GERMAN),
            24: ("manifest", NEUTRAL)}


def problems(path):
    seen = set()
    for resource in pe_image.read(path).resources():
        what, wanted = EXPECTED.get(resource.kind, ("resource type %d" % resource.kind, None))
        seen.add(resource.kind)
        if wanted is None:
            yield "unexpected %s" % what
        elif resource.language != wanted:
            yield "%s %d is stored under language %#06x, not %#06x" % (
                what, resource.name, resource.language, wanted)
    for kind in sorted(set(EXPECTED) - seen):
        yield "no %s resource" % EXPECTED[kind][0]


def main():
    failed = False
    for program in sys.argv[1:]:
        name = os.path.basename(program)
        try:
            found = list(problems(program))
        except (OSError, ValueError) as error:
            found = ["resources unreadable: %s" % error]
        for problem in found:
            print("%s: %s" % (name, problem))
        if not found:
            print("%s: icon and version under 0x0407, manifest language-neutral" % name)
        failed = failed or bool(found)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
