"""damage.py [COUNT]: sends files with changed bytes or cut ends through every reader, as a user's damaged files.

The sound files come from the examples' data and, when CORPUS_DIR is set, from that collection. Each reader gets COUNT
damaged copies (default 500) of its kinds of file, through the varnoque command. A run may succeed or fail with a
message (exit 0 or 1); a crash, a hang or an exit without a message is a finding, kept in build/fuzz/damage.
"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
VARNOQUE = ROOT / "build" / "release" / "bin" / "varnoque"
FINDINGS = ROOT / "build" / "fuzz" / "damage"
FOLDERS = [ROOT / "examples" / "data"] + ([Path(os.environ["CORPUS_DIR"])] if os.environ.get("CORPUS_DIR") else [])
SECONDS_PER_RUN = 30
MAX_SOURCE_BYTES = 4 << 20

# Reader, the element that reads `input.EXT`, and the kinds of file it takes.
READERS = [
    ("readExcel", "<readExcel fileName='input{ext}'/>", (".xlsx", ".xlsm")),
    ("readExcelOld", "<readExcelOld fileName='input{ext}'/>", (".xls",)),
    ("readExcelSheets", "<readExcelSheets fileName='input{ext}'/>", (".xlsx", ".xls")),
    ("readJSON", "<readJSON fileName='input{ext}'><Level initialPath=''><e path=''/><e path='[0]'/><e path='a/b'/>"
                 "<e name='t' path='' tagName='1'/></Level><Level initialPath='[0]'><e path=''/></Level></readJSON>",
     (".json",)),
    ("readXML", "<readXML fileName='input{ext}'><Level initialPath=''><e path=''/><e path='[0]'/>"
                "<e name='t' path='' tagName='1'/></Level><Level initialPath='[0]'><e path=''/></Level></readXML>",
     (".xml", ".html", ".svg")),
    ("readParquet", "<readParquet fileName='input{ext}'/>", (".parquet",)),
    ("ReadXBF", "<ReadXBF fileName='input{ext}'/>", (".dbf",)),
    ("readStat", "<readStat fileName='input{ext}' fileFormat='{format}'/>", (".sas7bdat", ".sav", ".por", ".dta")),
    ("packed", "<readJSON fileName='input{ext}'><Level initialPath=''><e path=''/></Level></readJSON>",
     (".gz", ".Z", ".rar", ".zip")),
]
STAT_FORMATS = {".sas7bdat": 0, ".sav": 1, ".por": 2, ".dta": 3}
MEMO_EXTENSIONS = (".dbt", ".fpt", ".DBT", ".FPT")


def sources(extensions):
    found = []
    for folder in FOLDERS:
        for path in sorted(folder.rglob("*")):
            if path.is_file() and path.suffix.lower() in extensions and path.stat().st_size <= MAX_SOURCE_BYTES:
                found.append(path)
    return found


def damage(data, rng):
    """A few changed bytes, a cut end, or both."""
    data = bytearray(data)
    if data and rng.random() < 0.7:
        for _ in range(rng.randint(1, 8)):
            data[rng.randrange(len(data))] = rng.randrange(256)
    if data and rng.random() < 0.5:
        del data[rng.randrange(len(data)):]
    return bytes(data)


def run_one(folder, reader, element, source, rng_seed):
    rng = random.Random(rng_seed)
    ext = source.suffix
    (folder / f"input{ext}").write_bytes(damage(source.read_bytes(), rng))
    for memo in MEMO_EXTENSIONS:
        if source.with_suffix(memo).exists():
            (folder / f"input{memo.lower()}").write_bytes(damage(source.with_suffix(memo).read_bytes(), rng))
    graph = folder / "graph.xml"
    action = re.sub(r"^<(\w+) ", r"<\1 idx='1' ", element.format(ext=ext, format=STAT_FORMATS.get(ext.lower(), 0)))
    graph.write_text(f"<graph>{action}<writeCSV idx='2' from='1' fileName='out.csv'/></graph>", encoding="utf-8")
    try:
        result = subprocess.run([VARNOQUE, "run", graph], cwd=folder, capture_output=True, timeout=SECONDS_PER_RUN)
        code, errors = result.returncode, result.stderr
    except subprocess.TimeoutExpired:
        code, errors = "hang", b""
    if code in (0, 1) and (code == 0 or errors.strip()):
        return code
    kept = FINDINGS / f"{reader}-{rng_seed}"
    shutil.copytree(folder, kept, dirs_exist_ok=True)
    return f"{reader}: {source.name} (seed {rng_seed}) gave {code}; kept in {kept}"


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 500
    FINDINGS.mkdir(parents=True, exist_ok=True)
    findings, runs = [], 0
    with tempfile.TemporaryDirectory() as scratch, ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        jobs = []
        for reader, element, extensions in READERS:
            files = sources(extensions)
            if not files:
                print(f"{reader}: no sound file to damage", flush=True)
                continue
            for i in range(count):
                folder = Path(scratch) / f"{reader}-{i}"
                folder.mkdir()
                jobs.append((reader, pool.submit(run_one, folder, reader, element, files[i % len(files)], i)))
        outcomes = {}
        for reader, job in jobs:
            runs += 1
            result = job.result()
            if isinstance(result, str):
                findings.append(result)
                print(result, flush=True)
            else:
                counts = outcomes.setdefault(reader, [0, 0])
                counts[result] += 1
    for reader, (done, failed) in outcomes.items():
        print(f"{reader:<16} {done:5} read, {failed:5} refused with a message")
    print(f"{runs} damaged files, {len(findings)} findings")
    sys.exit(1 if findings else 0)


if __name__ == "__main__":
    main()
