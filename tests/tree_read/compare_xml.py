"""Reads XML files with readXML and with lxml and prints every cell where they differ.

usage: compare_xml.py VARNOQUE FILE...   Every child of the root element is one row; the fields are the paths of
its texts and attributes. CDATA sections are left out on both sides, as readXML leaves them out by default. A file
that lxml refuses only has to end without a crash.
"""
import gzip
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path
from xml.sax.saxutils import quoteattr

from lxml import etree

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from varnoque_csv import parse_csv  # noqa: E402

MAX_FIELDS = 1500
BLANKS = " \t\r\n"


def qualified(node, name):
    """The name as the document writes it."""
    qname = etree.QName(name)
    if qname.namespace is None:
        return qname.localname
    if name == node.tag:
        return f"{node.prefix}:{qname.localname}" if node.prefix else qname.localname
    prefix = next((p for p, uri in node.nsmap.items() if uri == qname.namespace and p), None)
    if qname.namespace == "http://www.w3.org/XML/1998/namespace":
        prefix = "xml"
    return f"{prefix}:{qname.localname}" if prefix else qname.localname


def elements_of(node):
    return [child for child in node if isinstance(child.tag, str)]


def first_text(node):
    parts = [node.text] + [child.tail for child in node]
    for part in parts:
        if part is not None and part.strip(BLANKS):
            return part.strip(BLANKS)
    return None


def escaped(name):
    return name.replace("\\", "\\\\").replace("/", "\\/")


def collect(node, prefix, steps, found):
    counts = {}
    children = elements_of(node)
    names = {qualified(child, child.tag).lower() for child in children}
    for child in children:
        name = qualified(child, child.tag)
        index = counts.get(name.lower(), 0)
        counts[name.lower()] = index + 1
        path = (prefix + "/" if prefix else "") + f"{escaped(name)}[{index}]"
        child_steps = steps + [("element", name, index)]
        if first_text(child) is not None:
            found.setdefault(path, child_steps)
        collect(child, path, child_steps, found)
    for attribute in node.attrib:
        name = qualified(node, attribute)
        if name.lower() not in names:
            found.setdefault((prefix + "/" if prefix else "") + escaped(name), steps + [("attribute", name, 0)])


def select(node, steps):
    for kind, name, index in steps:
        if kind == "attribute":
            for key, value in node.attrib.items():
                if qualified(node, key).lower() == name.lower():
                    return value.strip(BLANKS)
            return None
        matches = [c for c in elements_of(node) if qualified(c, c.tag).lower() == name.lower()]
        if index >= len(matches):
            return None
        parent, node = node, matches[index]
    text = first_text(node)
    if text is not None:
        return text
    last = steps[-1]
    for key, value in parent.attrib.items():
        if qualified(parent, key).lower() == last[1].lower():
            return value.strip(BLANKS)
    return "" if len(node) or node.text is not None else None


def run_reader(varnoque, path, top, fields, folder):
    entries = "".join(f"<e name='c{i}' path={quoteattr(field)}/>" for i, field in enumerate(fields))
    graph = os.path.join(folder, "graph.xml")
    with open(graph, "w", encoding="utf-8") as out:
        out.write(f"<graph><readXML idx='1' fileName={quoteattr(path)}>"
                  f"<Level initialPath={quoteattr(top)}>{entries}</Level></readXML>"
                  "<writeCSV idx='2' from='1' fileName='-'/></graph>")
    return subprocess.run([varnoque, "run", graph], capture_output=True, timeout=120)


def load(path):
    data = (gzip.open if path.endswith(".gz") else open)(path, "rb").read()
    parser = etree.XMLParser(resolve_entities=False, load_dtd=False, no_network=True, strip_cdata=False)
    root = etree.fromstring(data, parser)
    # Take the CDATA sections out, as the reader does by default.
    text = etree.tostring(root, encoding="unicode")
    text = re.sub(r"<!\[CDATA\[.*?\]\]>", "", text, flags=re.S)
    return etree.fromstring(text, parser)


def compare(varnoque, path, folder):
    try:
        root = load(path)
    except etree.XMLSyntaxError:
        result = run_reader(varnoque, path, "x", ["x"], folder)
        if result.returncode not in (0, 1):
            print(f"{path}: exit {result.returncode} on a file that lxml refuses")
        return
    rows_expected = elements_of(root)
    found = {}
    for element in rows_expected:
        if first_text(element) is not None:
            found.setdefault("", [])
        collect(element, "", [], found)
    fields = list(found) or ["x"]
    if len(fields) > MAX_FIELDS:
        step = len(fields) / MAX_FIELDS
        fields = [fields[int(i * step)] for i in range(MAX_FIELDS)]
    result = run_reader(varnoque, path, qualified(root, root.tag), fields, folder)
    if result.returncode != 0:
        print(f"{path}: exit {result.returncode}: {result.stderr.decode(errors='replace')[:300]}")
        return
    rows = parse_csv(result.stdout.decode("utf-8", "surrogatepass"))[1:]
    if len(rows) != len(rows_expected):
        print(f"{path}: {len(rows)} rows, lxml has {len(rows_expected)}")
        return
    differences = 0
    for number, (row, element) in enumerate(zip(rows, rows_expected)):
        for field, cell in zip(fields, row):
            steps = found.get(field)
            expected = first_text(element) if steps == [] else select(element, steps) if steps else None
            if cell != expected and differences < 5:
                print(f"{path}: row {number + 1}, {field}: {cell!r}, lxml has {expected!r}")
            differences += cell != expected


def main():
    varnoque, files = sys.argv[1], sys.argv[2:]
    with tempfile.TemporaryDirectory() as folder:
        for path in files:
            compare(varnoque, path, folder)


main()
