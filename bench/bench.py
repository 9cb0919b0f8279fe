"""Times the actions on the yardstick's workload, each beside its peer. See docs/performance.md."""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass
from pathlib import Path

from jobs import EXTRAS, JOBS, SOURCE

ROOT = Path(__file__).resolve().parent.parent
YARDSTICK = Path(os.environ.get("YARDSTICK_DIR", ROOT.parent / "shared" / "yardstick"))
WORKLOAD = Path(os.environ.get("YARDSTICK_HOME", Path.home() / ".cache" / "yardstick")) / "data"


@dataclass
class Measurement:
    seconds: float
    cpu_seconds: float
    megabytes: float


class Runner:
    """Runs chains of actions through the varnoque command."""

    def __init__(self, folder, repeats):
        self.folder = folder
        self.out = folder / "out"
        self.repeats = repeats
        self.data = WORKLOAD  # what ${data} stands for

    def once(self, *elements):
        """Runs the elements as a chain, with ${out} empty at the start."""
        wired = (re.sub(r"<\w+", rf"\g<0> idx='{idx}' from='{idx - 1 or ''}'", element, count=1)
                 for idx, element in enumerate(elements, 1))
        graph, usage = self.folder / "graph.xml", self.folder / "usage"
        graph.write_text(f"<graph>{''.join(wired)}</graph>", encoding="utf-8")
        shutil.rmtree(self.out, ignore_errors=True)
        self.out.mkdir()

        # GNU time, because a child of this process would inherit its peak memory.
        started = time.perf_counter()
        run = subprocess.run(["/usr/bin/time", "-o", usage, "-f", "%U %S %M", ROOT / "build/release/bin/varnoque", "run",
                              graph, "--set", f"data={self.data}", "--set", f"out={self.out}"],
                             stderr=subprocess.PIPE, text=True)
        if run.returncode != 0:
            sys.exit(f"{graph.read_text(encoding='utf-8')}\nfailed with exit code {run.returncode}:\n{run.stderr}")
        seconds = time.perf_counter() - started
        user, system, kilobytes = map(float, usage.read_text().split())
        return Measurement(seconds, user + system, kilobytes / 1024)

    def median(self, *elements):
        return median_of([self.once(*elements) for _ in range(self.repeats)])


def median_of(runs):
    return Measurement(*map(statistics.median, zip(*(vars(run).values() for run in runs))))


def peer_seconds(job, peer):
    line = subprocess.run([YARDSTICK / "peer", job.peer_job or job.name, peer], check=True, text=True,
                          stdout=subprocess.PIPE).stdout
    return float(line.split()[2])


def report(runner, job):
    """Like the peers' times, ours leaves out the start of the program and a writer's source."""
    writer = job.name.startswith("write-")
    source = [SOURCE] if writer else []
    runs, bases, peers = [], [], {peer: [] for peer in job.peers}
    for _ in range(runner.repeats):  # in turns, so that a busy moment hits all alike
        bases.append(runner.once(*source))
        runs.append(runner.once(*source, job.element))
        for peer, times in peers.items():
            times.append(peer_seconds(job, peer))

    run, base = median_of(runs), median_of(bases)
    seconds = run.seconds - base.seconds
    memory = f"{run.megabytes - base.megabytes:+.0f}" if writer else f"{run.megabytes:.0f}"
    ratios = [f"{seconds / statistics.median(times):.2f} x {peer} ({statistics.median(times):.3f} s)"
              for peer, times in peers.items()]
    print(f"{job.name:<16} {seconds:7.3f} {run.cpu_seconds - base.cpu_seconds:6.2f} {memory:>5} {job.goal:5.2f}  "
          + ", ".join(ratios), flush=True)


def main():
    names = [job.name for job in JOBS] + list(EXTRAS)
    parser = argparse.ArgumentParser(prog="./dev bench", description=__doc__)
    parser.add_argument("jobs", nargs="*", metavar="JOB",
                        help=f"any of: {' '.join(names)} (default: all but {' '.join(EXTRAS)})")
    parser.add_argument("--repeats", type=int, default=3, help="runs of which the median counts")
    arguments = parser.parse_args()
    chosen = arguments.jobs or [job.name for job in JOBS]
    if unknown := set(chosen) - set(names):
        parser.error(f"no such job: {' '.join(sorted(unknown))}")
    if not (YARDSTICK / "peer").exists():
        sys.exit(f"There is no yardstick in {YARDSTICK}; name its folder in YARDSTICK_DIR.")
    subprocess.run([YARDSTICK / "setup"], check=True, stdout=subprocess.DEVNULL)

    with tempfile.TemporaryDirectory(dir=ROOT / "build") as folder:
        runner = Runner(Path(folder), arguments.repeats)
        print(f"{'job':<16} seconds    cpu    MB  goal  ratio to peer")
        for job in JOBS:
            if job.name in chosen:
                report(runner, job)
        for name, measure in EXTRAS.items():
            if name in chosen:
                measure(runner)


if __name__ == "__main__":
    main()
