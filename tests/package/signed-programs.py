#!/usr/bin/env python3
"""What a signed program keeps of the one the build made: every resource (version, manifest,
icon) byte for byte. Prints, for each, the Authenticode digest of the built program, which its
signature must sign. signed-programs.py BUILT_DIR SIGNED_DIR NAME..."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pe_image  # noqa: E402


def main():
    built, signed = sys.argv[1:3]
    failed = False
    for name in sys.argv[3:]:
        images = [pe_image.read(os.path.join(folder, name)) for folder in (built, signed)]
        resources = [[r[:4] for r in image.resources()] for image in images]
        if resources[0] != resources[1] or not resources[1]:
            print("%s: the signed program's resources differ from the built one's" % name)
            failed = True
        print("%s %s" % (name, images[0].authenticode_digest()))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
