"""What `./dev bench` times. In an element, ${data} is the workload's folder and ${out} a folder for output."""
from dataclasses import dataclass

# The table that every writer writes. Its time and memory are taken off the writer's.
SOURCE = "<readParquet fileName='${data}/table.parquet'/>"


@dataclass(frozen=True)
class Job:
    name: str  # starts with "read-" or "write-"
    element: str  # the action, without idx and from
    peers: tuple  # names known to the yardstick; the goal is set against the first
    goal: float  # the highest acceptable ratio to that peer
    peer_job: str = ""  # the yardstick's job, where it is not `name`


JOBS = [
    # Excel readers

    # Excel writer

    # JSON and XML readers

    # JSON and XML writers

    # Parquet

    # dBase and statistical readers

    # SAS writers
]

# Measurements of another shape: name -> function of a `Runner` (see bench.py) that prints its own lines.
EXTRAS = {
}
