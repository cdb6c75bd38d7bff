#!/usr/bin/env python3
"""Checks that a text file of the program folder reads in Notepad on every Windows as it is:
UTF-8 with a byte-order mark, every line ended by CRLF, no control character but the tab (a NUL
ends the text for some readers), and that it names each WORD given.
check-windows-text.py FILE [WORD...]"""
import os
import sys


def problems(data, words):
    bom = b"\xef\xbb\xbf"
    if not data.startswith(bom):
        yield "no UTF-8 byte-order mark"
    try:
        text = data[len(bom) if data.startswith(bom) else 0:].decode("utf-8")
    except UnicodeDecodeError as error:
        yield "not UTF-8: %s" % error
        return
    lines = text.split("\r\n")
    if lines[-1]:
        yield "the last line has no CRLF"
    bare = [n + 1 for n, line in enumerate(lines) if "\r" in line or "\n" in line]
    if bare:
        yield "a line end without CRLF in line %d" % bare[0]
    control = [n + 1 for n, line in enumerate(lines)
               if any(ord(c) < 0x20 and c not in "\t\r\n" or c == "\x7f" for c in line)]
    if control:
        yield "a control character in line %d" % control[0]
    for word in words:
        if word not in text:
            yield "does not name %s" % word


def main():
    path, words = sys.argv[1], sys.argv[2:]
    with open(path, "rb") as f:
        found = list(problems(f.read(), words))
    for problem in found:
        print("%s: %s" % (os.path.basename(path), problem))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
