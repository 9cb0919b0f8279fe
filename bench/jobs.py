"""What `./dev bench` times. In an element, ${data} is the workload's folder and ${out} a folder for output."""
import re
import subprocess
from dataclasses import dataclass
from pathlib import Path

# The fields of every row of the workload, for the readers of trees.
TREE_FIELDS = "".join(f"<e path='{name}'/>" for name in
                      ("id", "qty", "price", "ratio", "category", "code", "name", "comment", "day", "note"))

# The table that every writer writes. Its time and memory are taken off the writer's.
SOURCE = "<readParquet fileName='${data}/table.parquet'/>"

# The widths that the SAS writers' peer gives the text columns.
SAS_WIDTHS = ("<StringColDef><CD n='category' l='12'/><CD n='code' l='14'/><CD n='name' l='48'/>"
              "<CD n='comment' l='112'/><CD n='day' l='8'/><CD n='note' l='20'/></StringColDef>")


@dataclass(frozen=True)
class Job:
    name: str  # starts with "read-" or "write-"
    element: str  # the action, without idx and from
    peers: tuple  # names known to the yardstick; the goal is set against the first
    goal: float  # the highest acceptable ratio to that peer
    peer_job: str = ""  # the yardstick's job, where it is not `name`


JOBS = [
    # Excel readers
    Job("read-xlsx", "<readExcel fileName='${data}/table.xlsx'/>", ("expat",), 0.8),
    Job("read-xls", "<readExcelOld fileName='${data}/table.xls'/>", ("freexl",), 1.5),

    # Excel writer
    Job("write-xlsx", "<writeExcel fileNameDestination='${out}/table.xlsx'/>", ("libxlsxwriter",), 0.95),
    Job("write-xlsx-date", "<writeExcel fileNameDestination='${out}/table.xlsx' dateFormat='yyyyMMdd'>"
        "<ToDate><c>day</c></ToDate></writeExcel>", ("libxlsxwriter",), 1.04, peer_job="write-xlsx"),

    # JSON and XML readers
    Job("read-json", f"<readJSON fileName='${{data}}/table.json'><Level initialPath='rows'>{TREE_FIELDS}</Level>"
        "</readJSON>", ("rapidjson",), 2.5),
    Job("read-xml", f"<readXML fileName='${{data}}/table.xml'><Level initialPath='rows'>{TREE_FIELDS}</Level>"
        "</readXML>", ("expat",), 0.8),

    # JSON and XML writers
    Job("write-json",
        """<writeJSON fileName='${out}/table.json' floatToString='%.16g' nullString='0' replaceLF='1'>
             <Prefix>{"rows":[</Prefix><Suffix>]}</Suffix>
           </writeJSON>""",
        ("rapidjson",), 1.5),
    Job("write-xml",
        """<writeXML fileName='${out}/table.xml' floatToString='%.16g' nullString='1' charMode='1'>
             <Levels><Level><Item text='&lt;row>'/><Item type='3'/><Item text='&lt;/row>'/></Level></Levels>
           </writeXML>""",
        ("pugixml",), 1.0),

    # Parquet
    Job("read-parquet", SOURCE, ("duckdb", "polars"), 0.6),
    Job("write-parquet", "<writeParquet file='${out}/table.parquet'/>", ("duckdb", "polars"), 0.75),

    # dBase and statistical readers
    Job("read-dbf", "<ReadXBF encoding='2' fileName='${data}/table.dbf'/>", ("shapelib",), 0.4),
    Job("read-sas", "<readStat fileName='${data}/table.sas7bdat'/>", ("readstat",), 1.5),
    Job("read-dta", "<readStat fileName='${data}/table.dta'/>", ("readstat",), 1.2),
    Job("read-sav", "<readStat fileName='${data}/table.sav'/>", ("readstat",), 1.2),

    # SAS writers
    Job("write-sas", f"<writeSAS fileName='${{out}}/t.sas7bdat'>{SAS_WIDTHS}</writeSAS>", ("readstat",), 1.3),
    Job("write-xpt", f"<writeSASXPT fileName='${{out}}/t.xpt'>{SAS_WIDTHS}</writeSASXPT>", ("readstat",), 1.0),
    Job("write-xpt-date", "<writeSASXPT fileName='${out}/t.xpt' dateFormat='yyyyMMdd'><Date><c>day</c></Date>"
        f"{SAS_WIDTHS}</writeSASXPT>", ("readstat",), 1.25, peer_job="write-xpt"),
]


def scaling(runner, sizes=(50_000, 500_000)):
    """Each job on a tenth of the rows and on all of them: time should grow tenfold, and memory not at all. Memory is
    the peak of the process for a reader, and beyond its source for a writer.

    The files of the smaller workload are written by our own writers, so readers of formats that we do not write
    (.xls, .dbf, .dta, .sav, and the yardstick's JSON and XML) are left out."""
    workload, measured = runner.data, {}
    for size in sizes:
        folder = runner.folder / f"rows-{size}"
        folder.mkdir()
        with open(workload / "table.csv", encoding="utf-8", newline="") as source, \
                open(folder / "table.csv", "w", encoding="utf-8", newline="") as target:
            for number, line in enumerate(source):
                if number > size:
                    break
                target.write(line)
        runner.data = folder
        runner.once("<readCSV fileName='${data}/table.csv' types='KKFFUUUUUU'/>",
                    "<writeParquet file='${data}/table.parquet'/>",
                    "<writeExcel fileNameDestination='${data}/table.xlsx'/>",
                    f"<writeSAS fileName='${{data}}/table.sas7bdat'>{SAS_WIDTHS}</writeSAS>")
        for job in JOBS:
            files = re.findall(r"\$\{data\}/([\w.]+)", job.element)
            if all((folder / name).exists() for name in files):
                source = [SOURCE] if job.name.startswith("write-") else []
                base = runner.median(*source)
                run = runner.median(*source, job.element)
                measured.setdefault(job.name, []).append((run.seconds - base.seconds, run.megabytes - base.megabytes
                                                          if source else run.megabytes))
        (folder / "table.csv").unlink()
    runner.data = workload

    print(f"\n{'job':<16} " + "  ".join(f"{size:>9,} rows  MB" for size in sizes) + "  time ratio")
    for name, figures in measured.items():
        cells = "  ".join(f"{seconds:12.3f} s {megabytes:4.0f}" for seconds, megabytes in figures)
        print(f"{name:<16} {cells}  {figures[-1][0] / max(figures[0][0], 1e-3):9.1f}", flush=True)


def office_scaling(runner, documents=(100, 1_000), rows=(10_000, 100_000)):
    """The Office writers on the templates of the examples: writeDoc on ten times the documents, writeDocTable and
    writeReport on ten times the rows. Time should grow at most twelvefold; writeDoc's memory not at all."""
    templates = Path(__file__).resolve().parent.parent / "examples" / "data"
    measured = {}

    def measure(name, source, element):
        base = runner.median(source)
        run = runner.median(source, element)
        measured.setdefault(name, []).append((run.seconds - base.seconds, run.megabytes - base.megabytes))

    for count in documents:
        letters = runner.folder / f"letters-{count}.csv"
        with open(letters, "w", encoding="utf-8", newline="") as target:
            target.write("name,amount,city,remark,templateFile,wordFile\n")
            for number in range(count):
                target.write(f"Customer {number},{number * 7.5},Town {number % 40},\"Line one\nLine two\","
                             f"{templates / 'letter_template.docx'},{runner.out / f'letter_{number}.docx'}\n")
        measure("writeDoc", f"<readCSV fileName='{letters}'/>",
                "<writeDoc><text><c>name</c><c>amount</c><c>city</c><c>remark</c></text><image/></writeDoc>")
    for count in rows:
        table = runner.folder / f"rows-{count}.csv"
        with open(runner.data / "table.csv", encoding="utf-8", newline="") as source, \
                open(table, "w", encoding="utf-8", newline="") as target:
            for number, line in enumerate(source):
                if number > count:
                    break
                target.write(line)
        source = f"<readCSV fileName='{table}' types='KKFFUUUUUU'/>"
        measure("writeDocTable", source, f"<writeDocTable template='{templates / 'order_template.docx'}' "
                "output='${out}/order.docx'><v markerName='Lines' styleID='TableGrid'/></writeDocTable>")
        measure("writeReport", source, f"<writeReport template='{templates / 'sales_template.xlsx'}' "
                "output='${out}/sales.xlsx'><Chart type='0' name='Sales'><axis pinIdx='0'>category</axis>"
                "<axis pinIdx='0'>price</axis></Chart></writeReport>")
        table.unlink()

    print(f"\n{'job':<16} {'smaller':>17} {'larger':>17}  time ratio")
    for name, ((small_seconds, small_mb), (large_seconds, large_mb)) in measured.items():
        print(f"{name:<16} {small_seconds:9.3f} s {small_mb:+4.0f} MB {large_seconds:9.3f} s {large_mb:+4.0f} MB"
              f"  {large_seconds / max(small_seconds, 1e-3):9.1f}", flush=True)


def markup(runner):
    """UTF-8 through conversion, tokenizer and tree builder, without a file or an action around them: the figure that
    decides readJSON, readXML and readExcel."""
    build = Path(__file__).resolve().parent.parent / "build" / "release"
    subprocess.run(["cmake", "--build", build, "--target", "markup_throughput"], check=True, stdout=subprocess.DEVNULL)
    print(flush=True)
    subprocess.run([build / "bin" / "markup_throughput"], check=True)


# Measurements of another shape: name -> function of a `Runner` (see bench.py) that prints its own lines.
EXTRAS = {
    "scaling": scaling,
    "office-scaling": office_scaling,
    "markup": markup,
}
