#!/usr/bin/env python3
"""Checks that includes point only downwards between the layers (docs/architecture.md).

Usage: check-layers.py [ROOT]. Prints every include that reaches a layer its folder may not use and
exits 1 when there is one; also fails when a folder of src/ or tools/ is in no layer, so a new library
has to be given its place here and in docs/architecture.md.
"""
import pathlib
import re
import sys

# What each layer may include besides itself.
ALLOWED = {
    "engine": set(),
    "framework": {"engine"},
    "net": {"engine", "framework"},
    "gift": {"engine", "framework", "net"},
    "server": {"engine"},
    "host": {"engine", "framework"},
    "game": {"engine", "framework", "net", "gift", "host"},
    "app": {"engine", "framework", "net", "gift", "host", "game", "server"},
    "tools": {"engine", "framework", "net", "gift", "host", "server"},
}
LAYERS = set(ALLOWED) - {"tools"}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([a-z]+)/', re.MULTILINE)


def check(root: pathlib.Path) -> list[str]:
    problems = []
    folders = [(p.name, p) for p in sorted((root / "src").iterdir()) if p.is_dir()]
    folders.append(("tools", root / "tools"))
    for layer, folder in folders:
        if layer not in ALLOWED:
            problems.append(f"{folder.relative_to(root)}: a folder of src/ that is in no layer")
            continue
        for path in sorted(folder.rglob("*")):
            if path.suffix not in (".cpp", ".hpp", ".h"):
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), 1):
                m = INCLUDE.match(line)
                if not m or m.group(1) not in LAYERS:
                    continue
                target = m.group(1)
                if target != layer and target not in ALLOWED[layer]:
                    problems.append(f"{path.relative_to(root)}:{number}: {layer} may not include {target}/ ({line.strip()})")
    return problems


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} problem(s) with the layers; see docs/architecture.md")
        return 1
    print("layers: every include points downwards")
    return 0


if __name__ == "__main__":
    sys.exit(main())
