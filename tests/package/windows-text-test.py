#!/usr/bin/env python3
"""check-windows-text.py passes a file as Notepad shows it and fails each fault a text step could
make, naming it. windows-text-test.py"""
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
BOM = b"\xef\xbb\xbf"
CASES = [
    ("as made", BOM + b"Zeile\r\nzweite \xc3\xa4\tZeile\r\n", None),
    ("no byte-order mark", b"Zeile\r\n", "no UTF-8 byte-order mark"),
    ("LF only", BOM + b"Zeile\nZeile\n", "a line end without CRLF in line 1"),
    ("a lone CR", BOM + b"Zei\rle\r\nZeile\r\n", "a line end without CRLF in line 1"),
    ("a stray LF", BOM + b"Zeile\r\nZei\nle\r\n", "a line end without CRLF in line 2"),
    ("no CRLF on the last line", BOM + b"Zeile\r\nZeile", "the last line has no CRLF"),
    ("a NUL byte", BOM + b"Zeile\r\nZei\0le\r\n", "a control character in line 2"),
    ("Windows-1252", BOM + b"\xe4\r\n", "not UTF-8"),
]


def main():
    failed = False
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "Text.txt")
        for what, data, expected in CASES:
            with open(path, "wb") as f:
                f.write(data)
            result = subprocess.run([sys.executable, os.path.join(here, "check-windows-text.py"),
                                     path], capture_output=True, text=True)
            if expected is None and result.returncode:
                print("a file %s fails: %s" % (what, result.stdout))
                failed = True
            elif expected and (result.returncode == 0 or expected not in result.stdout):
                print("a file with %s: exit %d, %r" % (what, result.returncode, result.stdout))
                failed = True
    if not failed:
        print("windows text: every fault fails the check, naming it")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
