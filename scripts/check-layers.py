#!/usr/bin/env python3
"""Checks that includes point only downwards between the layers (docs/architecture.md).

Usage: check-layers.py [ROOT] | --self-test. Prints every include that reaches a layer its folder may
not use and exits 1 when there is one; also fails when a folder of src/ or tools/ is in no layer, so a
new library has to be given its place here and in docs/architecture.md. Inside the engine the same
holds between its folders (ENGINE_LEVELS): a new engine folder needs its level too.
"""
import pathlib
import re
import sys
import tempfile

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
    # The balance bots play the whole game in-process, as `pasture` does: a front end above app.
    "tools/pasture-sim": {"engine", "framework", "net", "gift", "host", "server", "game", "app"},
}
LAYERS = set(ALLOWED) - {"tools", "tools/pasture-sim"}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([a-z]+)/', re.MULTILINE)

# The engine's folders from the bottom up. A folder may include its own files and those of folders on
# lower levels, never a folder on its own level or above: folders of one level stay independent of each
# other. ROOT stands for the files directly in src/engine (Runtime, EngineComponents), which tie the
# folders below them together for the front ends in window.
ROOT = "(engine root)"
ENGINE_LEVELS = [
    ["log"],
    ["text", "math", "crypto", "settings", "time", "device"],
    ["store"],
    ["core"],
    ["routine", "tween", "scene", "input", "http", "resources"],
    ["render", "audio"],
    ["image", "world"],
    ["ui"],
    [ROOT],
    ["window"],
]
# Upward includes kept on purpose, each with its reason; any other one fails.
ENGINE_EXCEPTIONS = {
    # Every component that runs routines is a Behaviour, and a routine lives on (and dies with) the
    # Behaviour that started it: StartRoutine and StopRoutine are one-line forwards to the scheduler,
    # and the scheduler needs core's handles to know when its host is gone.
    ("core/Behaviour.hpp", "routine"),
}
ENGINE_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]engine/([A-Za-z0-9_]+)(/|\.[a-z]+[>"])', re.MULTILINE)


def sources(folder: pathlib.Path):
    for path in sorted(folder.rglob("*")):
        if path.suffix in (".cpp", ".hpp", ".h") and path.is_file():
            yield path, path.read_text(encoding="utf-8", errors="replace").splitlines()


def check_engine(root: pathlib.Path) -> list[str]:
    engine = root / "src" / "engine"
    if not engine.is_dir():
        return []
    level = {name: i for i, names in enumerate(ENGINE_LEVELS) for name in names}
    problems = []
    folders = {p.name for p in engine.iterdir() if p.is_dir()}
    for name in sorted(folders - set(level)):
        problems.append(f"src/engine/{name}: an engine folder that is in no level of the engine")
    for name in sorted(set(level) - folders - {ROOT}):
        problems.append(f"src/engine/{name}: listed in the engine's levels but not there")
    used_exceptions = set()
    for path, lines in sources(engine):
        rel = path.relative_to(engine)
        own = rel.parts[0] if len(rel.parts) > 1 else ROOT
        if own not in level:
            continue
        for number, line in enumerate(lines, 1):
            m = ENGINE_INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1) if m.group(2) == "/" else ROOT
            if target == own:
                continue
            if target not in level:
                problems.append(f"{path.relative_to(root)}:{number}: includes engine/{target}, which is in no level")
                continue
            if level[target] < level[own]:
                continue
            key = (rel.as_posix(), target)
            if key in ENGINE_EXCEPTIONS:
                used_exceptions.add(key)
                continue
            where = "its own level" if level[target] == level[own] else "a higher level"
            problems.append(f"{path.relative_to(root)}:{number}: engine/{own} may not include engine/{target}, "
                            f"on {where} ({line.strip()})")
    for file, target in sorted(ENGINE_EXCEPTIONS - used_exceptions):
        problems.append(f"src/engine/{file}: the allowed include of engine/{target} is no longer there; "
                        "drop the exception")
    return problems


def check(root: pathlib.Path) -> list[str]:
    problems = []
    folders = [(p.name, p) for p in sorted((root / "src").iterdir()) if p.is_dir()]
    front_ends = [root / "tools" / "pasture-sim"]
    folders += [("tools", p) for p in sorted((root / "tools").iterdir()) if p.is_dir() and p not in front_ends]
    folders += [("tools/pasture-sim", p) for p in front_ends if p.is_dir()]
    for layer, folder in folders:
        if layer not in ALLOWED:
            problems.append(f"{folder.relative_to(root)}: a folder of src/ that is in no layer")
            continue
        for path, lines in sources(folder):
            for number, line in enumerate(lines, 1):
                m = INCLUDE.match(line)
                if not m or m.group(1) not in LAYERS:
                    continue
                target = m.group(1)
                if target != layer and target not in ALLOWED[layer]:
                    problems.append(f"{path.relative_to(root)}:{number}: {layer} may not include {target}/ ({line.strip()})")
    return problems + check_engine(root)


def self_test() -> int:
    """The checker against small trees: a clean one passes, and each kind of fault is reported."""

    def problems_of(files: dict[str, str]) -> list[str]:
        with tempfile.TemporaryDirectory(prefix="layers-") as scratch:
            base = pathlib.Path(scratch)
            (base / "tools").mkdir()
            for name in [n for names in ENGINE_LEVELS for n in names if n != ROOT]:
                (base / "src" / "engine" / name).mkdir(parents=True)
            for name, text in files.items():
                (base / name).parent.mkdir(parents=True, exist_ok=True)
                (base / name).write_text(text)
            return check(base)

    clean = {
        "src/engine/ui/Image.cpp": '#include "engine/render/Sprite.hpp"\n#include "engine/ui/Image.hpp"\n',
        "src/engine/core/Behaviour.hpp": '#include "engine/routine/Routine.hpp"\n',
        "src/engine/Runtime.hpp": '#include "engine/core/World.hpp"\n',
        "src/engine/window/FrontEnd.cpp": '#include "engine/Runtime.hpp"\n#include <engine/ui/UI.hpp>\n',
        "src/framework/ui/View.cpp": '#include "engine/ui/UI.hpp"\n',
    }
    cases = [
        ("a clean tree", {}, []),
        ("an engine folder including one above it",
         {"src/engine/render/Atlas.cpp": '#include "engine/ui/Image.hpp"\n'}, ["engine/render may not include engine/ui"]),
        ("two folders of one level",
         {"src/engine/audio/Clip.cpp": '  #  include "engine/render/Texture.hpp"\n'},
         ["engine/audio may not include engine/render, on its own level"]),
        ("a folder including the engine's root files",
         {"src/engine/ui/Canvas.cpp": '#include "engine/Runtime.hpp"\n'}, ["engine/ui may not include engine/(engine root)"]),
        ("an engine folder in no level", {"src/engine/physics/Body.cpp": "\n"},
         ["src/engine/physics: an engine folder that is in no level"]),
        ("an include of an engine folder in no level",
         {"src/engine/ui/Body.cpp": '#include "engine/physics/Body.hpp"\n'}, ["includes engine/physics, which is in no level"]),
        ("an upward include of another file of the excepted folder",
         {"src/engine/core/Object.cpp": '#include "engine/routine/Routine.hpp"\n'},
         ["engine/core may not include engine/routine"]),
        ("a layer including one above it",
         {"src/engine/log/Log.cpp": '#include "framework/core/AppFace.hpp"\n'}, ["engine may not include framework/"]),
        ("a folder of src/ in no layer", {"src/extra/X.cpp": "\n"}, ["src/extra: a folder of src/ that is in no layer"]),
    ]
    failed = 0
    for name, extra, wanted in cases:
        got = problems_of({**clean, **extra})
        missing = [w for w in wanted if not any(w in g for g in got)]
        unexpected = [g for g in got if not any(w in g for w in wanted)]
        if missing or unexpected:
            failed += 1
            print(f"self-test '{name}': missing {missing}, unexpected {unexpected}")
    # An exception whose include went away is reported, so the list cannot go stale.
    stale = problems_of({k: v for k, v in clean.items() if k != "src/engine/core/Behaviour.hpp"})
    if not any("no longer there" in g for g in stale):
        failed += 1
        print("self-test 'a stale exception': not reported")
    print("layers self-test:", "failed" if failed else "every case reported as expected")
    return 1 if failed else 0


def main() -> int:
    if len(sys.argv) > 1 and sys.argv[1] == "--self-test":
        return self_test()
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
