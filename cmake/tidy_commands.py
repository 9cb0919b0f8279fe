"""tidy_commands.py BUILD TARGET: the compile commands of BUILD as clang-tidy can take them, in TARGET.

The build is GCC's: clang cannot read its precompiled headers, nor a few of its warning options. Without the
precompiled header each file includes what it needs, which is what clang-tidy should see anyway."""
import json
import re
import sys
from pathlib import Path

build, target = map(Path, sys.argv[1:])
GCC_ONLY = re.compile(r" (-include \S+cmake_pch\.hxx|-Winvalid-pch|-fpch-preprocess|-Wno-restrict|-Wshadow=local)(?= )")
commands = json.loads((build / "compile_commands.json").read_text())
kept = [dict(entry, command=GCC_ONLY.sub("", entry["command"])) for entry in commands
        if "_autogen" not in entry["file"] and "/build/" not in entry["file"]]
target.mkdir(parents=True, exist_ok=True)
(target / "compile_commands.json").write_text(json.dumps(kept, indent=1))
