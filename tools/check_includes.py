#!/usr/bin/env python3
"""Checks that the folder tree reads one way: no file includes a folder that
stands above its own.

usage: tools/check_includes.py [top]   (exit 0 when clean, 1 on a fault)

The order, from the top down:

    app > shell > tags, site > model > editor > platform

1. Each folder below names the folders it stands on directly; it may include
   those and, through them, everything they stand on. Anything else is an
   include that runs back up, or sideways between folders that must not
   know each other.
2. tags and site stand side by side and never include each other: both
   stand on the model, and what they share goes there or lower.
3. Inside editor/ the units stand in their own order: HtmlView > PnCtrls >
   FileView > TextBuff, and FastFind > TextBuff; FastFind and FileView do
   not know each other. The files at editor/ itself (MinMax.h) sit under
   every unit.
4. platform/qt stands on platform; platform itself never includes its Qt
   half. platform, editor/, editor/TextBuff, editor/FastFind and model are
   Qt-free: they include no Qt header and no folder that is not Qt-free.
5. A sub-folder not named here (shell/wweb) takes the place of the nearest
   named folder above it.
6. tests/X mirrors X: it may include what X may, X itself, the same folders
   under tests/, and tests/support. tests/support stands on platform/qt.
   bench/ is named by topic rather than mirrored: it stands beside app and
   may include every library folder and tests/support. Nothing outside
   tests/ and bench/ includes them, and nothing includes app.

An include is resolved as the compiler does: beside the including file
first, then from the top of the tree. Includes that resolve to neither
(generated moc files, system headers) and have no folder are not checked.
A folder not placed in the order is itself a fault, so a new folder is
given its place here when it is made.
"""

import os
import re
import subprocess
import sys

# folder: the folders it stands on directly
STANDS_ON = {
    "platform": [],
    "platform/qt": ["platform"],
    "editor": ["platform"],
    "editor/TextBuff": ["editor", "platform"],
    "editor/FastFind": ["editor/TextBuff"],
    "editor/FileView": ["editor/TextBuff", "platform/qt"],
    "editor/PnCtrls": ["editor/FileView"],
    "editor/HtmlView": ["editor/PnCtrls"],
    "model": ["editor/HtmlView", "editor/FastFind"],
    "tags": ["model"],
    "site": ["model"],
    "shell": ["tags", "site"],
    "app": ["shell"],
    "tests/support": ["platform/qt"],
    "bench": ["shell", "tests/support"],
}

QT_FREE = {"platform", "editor", "editor/TextBuff", "editor/FastFind", "model"}

SOURCE = re.compile(r"\.(h|hh|hpp|c|cc|cpp|cxx)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^Q[A-Za-z0-9]*(/|$)")


def closure(folder, seen=None):
    """Every folder that `folder` may include, itself included."""
    seen = set() if seen is None else seen
    if folder in seen:
        return seen
    seen.add(folder)
    for below in STANDS_ON.get(folder, []):
        closure(below, seen)
    return seen


def place(path):
    """The named folder that a file or folder path belongs to, or None."""
    parts = path.split("/")
    for n in range(len(parts), 0, -1):
        folder = "/".join(parts[:n])
        if folder in STANDS_ON:
            return folder
        if parts[0] == "tests" and n >= 2:
            mirrored = "/".join(parts[1:n])
            if mirrored in STANDS_ON:
                return "tests/" + mirrored
    return None


def allowed(owner):
    """The set of places a file in `owner` may include."""
    if owner.startswith("tests/") and owner != "tests/support":
        mirrored = closure(owner[len("tests/"):])
        return mirrored | {"tests/" + f for f in mirrored} | closure("tests/support")
    return closure(owner)


def source_files(top):
    try:
        out = subprocess.run(
            ["git", "-C", top, "ls-files", "-co", "--exclude-standard"],
            check=True, capture_output=True, text=True).stdout
        files = out.splitlines()
    except (OSError, subprocess.CalledProcessError):
        files = []
        for root, dirs, names in os.walk(top):
            dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
            rel = os.path.relpath(root, top)
            files += [os.path.normpath(os.path.join(rel, n)) for n in names]
    return sorted(f for f in files if SOURCE.search(f) and os.path.isfile(os.path.join(top, f)))


def resolve(top, path, name):
    """The include's path from the top, as the compiler would find it."""
    beside = os.path.normpath(os.path.join(os.path.dirname(path), name))
    if os.path.exists(os.path.join(top, beside)):
        return beside
    return os.path.normpath(name)


def check(top):
    faults = []
    for path in source_files(top):
        folder = os.path.dirname(path)
        if not folder:
            continue
        owner = place(path)
        if owner is None:
            faults.append(f"{path}: its folder {folder}/ has no place in the order")
            continue
        may = allowed(owner)
        with open(os.path.join(top, path), encoding="latin-1") as text:
            for number, line in enumerate(text, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, name = m.groups()
                if kind == "<":
                    if owner in QT_FREE and QT_HEADER.match(name):
                        faults.append(f"{path}:{number}: {owner}/ is Qt-free but includes <{name}>")
                    continue
                target = resolve(top, path, name)
                if "/" not in target:
                    continue
                where = place(target)
                if where is None:
                    faults.append(f"{path}:{number}: includes {name}, outside every folder of the order")
                elif where not in may:
                    faults.append(f"{path}:{number}: {owner}/ includes {where}/ ({name}), which stands above it or beside it")
                elif owner in QT_FREE and where not in QT_FREE:
                    faults.append(f"{path}:{number}: {owner}/ is Qt-free but includes {where}/ ({name})")
    return faults


def main():
    top = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                          os.path.join(os.path.dirname(__file__), ".."))
    faults = check(top)
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"include order: {len(faults)} fault(s); the order is in tools/check_includes.py",
              file=sys.stderr)
        return 1
    print("include order: clean")
    return 0


if __name__ == "__main__":
    sys.exit(main())
