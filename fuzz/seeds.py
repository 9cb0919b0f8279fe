"""seeds.py NAME FOLDER: puts the first inputs of a fuzz target into its corpus folder.

They come from the examples' data and, when CORPUS_DIR is set, from that collection of real files.
"""
import hashlib
import os
import sys
from pathlib import Path

MAX_SEED_BYTES = 65536
FOLDERS = [Path(__file__).parent.parent / "examples" / "data"]
if os.environ.get("CORPUS_DIR"):
    FOLDERS.append(Path(os.environ["CORPUS_DIR"]))


def paths(*patterns):
    return (path for folder in FOLDERS for pattern in patterns for path in sorted(folder.rglob(pattern)))


def files(*patterns):
    return (path.read_bytes() for path in paths(*patterns))


# For each target, a function that yields its seeds.
SEEDS = {
    "parquet": lambda: files("*.parquet"),
}

if __name__ == "__main__":
    name, corpus = sys.argv[1:]
    for seed in SEEDS[name]():
        if len(seed) <= MAX_SEED_BYTES:
            (Path(corpus) / hashlib.sha1(seed).hexdigest()).write_bytes(seed)
