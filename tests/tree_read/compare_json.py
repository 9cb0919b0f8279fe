"""Reads JSON files with readJSON and with Python's json module and prints every cell where they differ.

usage: compare_json.py VARNOQUE FILE...   Every top-level element is one row; the fields are the paths of its values.
A file that Python refuses only has to end without a crash.
"""
import json
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path
from xml.sax.saxutils import quoteattr

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from varnoque_csv import parse_csv  # noqa: E402

MAX_FIELDS = 1500
BLANKS = " \t\r\n"


class Element:
    def __init__(self, name, value):
        self.name = name
        self.children = []
        self.text = None
        self.self_closing = False
        if isinstance(value, list):  # key-value pairs of an object
            pairs = [(key or "_", item) for key, item in value.pairs] if isinstance(value, Pairs) else None
            items = pairs if pairs is not None else [("", item) for item in value]
            self.children = [Element(key, item) for key, item in items]
            if not self.children:  # an empty object or array holds one element without content
                empty = Element("", "")
                empty.text, empty.self_closing = None, isinstance(value, Pairs)
                self.children = [empty]
        elif value is not None:
            # The tokenizer reads an escaped zero as a blank; CSV cannot hold a lone surrogate.
            self.text = re.sub("[\ud800-\udfff]", "\ufffd", value.replace("\0", " ")).strip(BLANKS)


class Pairs(list):
    def __init__(self, pairs):
        super().__init__(pairs)
        self.pairs = pairs


def scalar(text):
    return text


def load(path):
    data = open(path, "rb").read()
    if data.startswith(b"\xef\xbb\xbf"):
        text = data[3:].decode("utf-8")
    elif data.startswith((b"\xff\xfe", b"\xfe\xff")):
        text = data.decode("utf-16")
    elif len(data) >= 2 and data[1] == 0:
        text = data.decode("utf-16-le")
    else:
        text = data.decode("utf-8")
    return json.loads(text, object_pairs_hook=Pairs, parse_float=str, parse_int=str, parse_constant=str)


def to_text(value):
    if value is True:
        return "true"
    if value is False:
        return "false"
    if value is None:
        return "null"
    if isinstance(value, list):
        return [to_text(item) for item in value] if not isinstance(value, Pairs) else \
            Pairs([(key, to_text(item)) for key, item in value.pairs])
    return value


def top_elements(document):
    root = Element(None, document)
    return root.children


def escaped(name):
    return name.replace("\\", "\\\\").replace("/", "\\/")


def leaf_paths(element, prefix, steps, found):
    counts = {}
    for position, child in enumerate(element.children):
        key = child.name.lower()
        index = counts.get(key, 0)
        counts[key] = index + 1
        step = f"[{position}]" if child.name == "" else f"{escaped(child.name)}[{index}]"
        path = prefix + "/" + step if prefix else step
        child_steps = steps + [(child.name, position if child.name == "" else index)]
        if child.text is not None:
            found.setdefault(path, child_steps)
        leaf_paths(child, path, child_steps, found)


def select(element, steps):
    """What the reader gives for a value path: None for missing."""
    if not steps:
        return element.text
    node = element
    for name, index in steps:
        if name == "":
            node = node.children[index] if index < len(node.children) else None
        else:
            matches = [c for c in node.children if c.name.lower() == name.lower()]
            node = matches[index] if index < len(matches) else None
        if node is None:
            return None
    if node.text is not None:
        return node.text
    return None if node.self_closing else ""


def run_reader(varnoque, path, fields, folder):
    entries = "".join(f"<e name='c{i}' path={quoteattr(field)}/>" for i, field in enumerate(fields))
    graph = os.path.join(folder, "graph.xml")
    with open(graph, "w", encoding="utf-8") as out:
        out.write(f"<graph><readJSON idx='1' fileName={quoteattr(path)}><Level initialPath=''>{entries}"
                  "</Level></readJSON><writeCSV idx='2' from='1' fileName='-'/></graph>")
    return subprocess.run([varnoque, "run", graph], capture_output=True, timeout=120)


def compare(varnoque, path, folder):
    try:
        document = to_text(load(path))
    except (ValueError, UnicodeDecodeError, RecursionError):
        result = run_reader(varnoque, path, ["x"], folder)
        if result.returncode not in (0, 1):
            print(f"{path}: exit {result.returncode} on a file that Python refuses")
        return
    elements = top_elements(document)
    found = {}
    for element in elements:
        if element.text is not None:
            found.setdefault("", [])
        leaf_paths(element, "", [], found)
    fields = list(found) or ["x"]
    if len(fields) > MAX_FIELDS:
        step = len(fields) / MAX_FIELDS
        fields = [fields[int(i * step)] for i in range(MAX_FIELDS)]
    result = run_reader(varnoque, path, fields, folder)
    if result.returncode != 0:
        print(f"{path}: exit {result.returncode}: {result.stderr.decode(errors='replace')[:300]}")
        return
    rows = parse_csv(result.stdout.decode("utf-8", "surrogatepass"))[1:]
    if len(rows) != len(elements):
        print(f"{path}: {len(rows)} rows, Python has {len(elements)}")
        return
    differences = 0
    for number, (row, element) in enumerate(zip(rows, elements)):
        for field, cell in zip(fields, row):
            expected = select(element, found[field]) if field in found else None
            if cell != expected and differences < 5:
                print(f"{path}: row {number + 1}, {field}: {cell!r}, Python has {expected!r}")
            differences += cell != expected


def main():
    varnoque, files = sys.argv[1], sys.argv[2:]
    with tempfile.TemporaryDirectory() as folder:
        for path in files:
            compare(varnoque, path, folder)


main()
