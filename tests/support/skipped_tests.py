"""skipped_tests.py RESULTS.xml: one line that counts the tests that were skipped, by the reason that each gave.

RESULTS.xml is what `ctest --output-junit` wrote. A test skips itself with GoogleTest's GTEST_SKIP, which prints
"Skipped" and then the reason on the next line.
"""
import collections
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

REASON = re.compile(r": Skipped\n(.*)")


def main():
    try:
        cases = ElementTree.parse(sys.argv[1]).getroot().iter("testcase")
    except (OSError, ElementTree.ParseError):
        return
    reasons = collections.Counter()
    for case in cases:
        if case.find("skipped") is not None:
            match = REASON.search(case.findtext("system-out") or "")
            reasons[match.group(1).strip() if match else "no reason given"] += 1

    count = sum(reasons.values())
    line = f"{count} test{'s' if count != 1 else ''} skipped"
    if reasons:
        line += ": " + "; ".join(f"{n} because {reason}" for reason, n in reasons.most_common())
    if not os.environ.get("OFFICE_CHECKER"):
        line += ". OFFICE_CHECKER is not set, so no Office file that the tests wrote was checked"
    print(line + (". See README.md." if count or not os.environ.get("OFFICE_CHECKER") else "."), file=sys.stderr)


if __name__ == "__main__":
    main()
