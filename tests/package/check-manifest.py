#!/usr/bin/env python3
"""Reads the application manifest out of each program's resources, as Windows does, and checks
that it is well-formed and holds each element that the programs' contract with Windows needs.
check-manifest.py PROGRAM..."""
import os
import struct
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pe_image  # noqa: E402

RT_MANIFEST = 24
NS = {
    "v1": "urn:schemas-microsoft-com:asm.v1",
    "v3": "urn:schemas-microsoft-com:asm.v3",
    "compat": "urn:schemas-microsoft-com:compatibility.v1",
    "ws2005": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
    "ws2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings",
}
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}


def manifests(path):
    """The RT_MANIFEST resources of a PE file, as bytes, by resource id."""
    return {r.name: r.data for r in pe_image.read(path).resources() if r.kind == RT_MANIFEST}


def problems(manifest):
    try:
        root = ET.fromstring(manifest)
    except ET.ParseError as error:
        yield "not well-formed XML: %s" % error
        return
    if root.tag != "{%s}assembly" % NS["v1"]:
        yield "the root is %s, not an assembly" % root.tag
        return
    controls = root.find("v1:dependency/v1:dependentAssembly/v1:assemblyIdentity", NS)
    if controls is None or controls.get("name") != "Microsoft.Windows.Common-Controls" \
            or controls.get("version") != "6.0.0.0" or controls.get("processorArchitecture") != "x86":
        yield "no dependency on the common controls 6.0.0.0 for x86"
    level = root.find("v3:trustInfo/v3:security/v3:requestedPrivileges/v3:requestedExecutionLevel", NS)
    if level is None:
        yield "no requestedExecutionLevel"
    elif level.get("level") != "asInvoker" or level.get("uiAccess") != "false":
        yield "requestedExecutionLevel is %s, not asInvoker without uiAccess" % dict(level.attrib)
    declared = {os.get("Id", "").lower() for os in
                root.findall("compat:compatibility/compat:application/compat:supportedOS", NS)}
    for guid, name in SUPPORTED_OS.items():
        if guid not in declared:
            yield "no supportedOS for %s" % name
    settings = root.find("v3:application/v3:windowsSettings", NS)
    aware = settings.find("ws2005:dpiAware", NS) if settings is not None else None
    if aware is None or (aware.text or "").strip().lower() != "true":
        yield "no system DPI awareness (dpiAware true) for Windows before 10 1607"
    awareness = settings.find("ws2016:dpiAwareness", NS) if settings is not None else None
    values = [] if awareness is None else [v.strip().lower() for v in (awareness.text or "").split(",")]
    if values[:2] != ["permonitorv2", "system"]:
        yield "dpiAwareness is %s, not per monitor (v2) with system awareness after it" % values


def main():
    failed = False
    for program in sys.argv[1:]:
        name = program.rsplit("/", 1)[-1]
        try:
            found = manifests(program)
        except (OSError, ValueError, struct.error) as error:
            print("%s: resources unreadable: %s" % (name, error))
            failed = True
            continue
        if list(found) != [1]:
            print("%s: manifest resources %s, not the one of id 1" % (name, sorted(found)))
            failed = True
            continue
        found_problems = list(problems(found[1]))
        for problem in found_problems:
            print("%s: manifest: %s" % (name, problem))
        failed = failed or bool(found_problems)
        if not found_problems:
            print("%s: manifest holds every element (%d bytes)" % (name, len(found[1])))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
