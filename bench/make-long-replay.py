#!/usr/bin/env python3
"""Writes a simulated desktop whose timeline repeats a shorter desktop's timeline for many hours.

Used to measure the tracking loop's steady state under callgrind:
    bench/make-long-replay.py examples/desktops/workday.json 6 > /tmp/long.json
    valgrind --tool=callgrind build/MoviraHelper/MoviraHelper --desktop /tmp/long.json --replay
Each repetition starts `period` seconds after the previous one; window titles get the
repetition's number in front, so that the day holds many different windows, as a real one does.
"""

import argparse
import copy
import json
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("desktop", help="the desktop file whose timeline is repeated")
    parser.add_argument("hours", type=float, help="how long the repeated timeline lasts")
    parser.add_argument("--period", type=float, default=600, help="seconds between repetitions")
    args = parser.parse_args()

    with open(args.desktop, encoding="utf-8") as file:
        desktop = json.load(file)
    steps = desktop.get("timeline", [])
    if not steps or max(step["at"] for step in steps) >= args.period:
        sys.exit("the timeline must be non-empty and shorter than the period")

    initial = {}
    for step in steps:
        change = step.get("set")
        if change and "value" in change:
            initial.setdefault((change["element"], change["attribute"]), None)
    initial_values = find_initial_values(desktop, initial)

    timeline = []
    repetitions = int(args.hours * 3600 // args.period)
    for k in range(repetitions):
        offset = k * args.period
        if k > 0:
            # Each repetition starts from the file's own state again.
            for (element, attribute), value in initial_values.items():
                timeline.append({"at": offset, "set": {"element": element, "attribute": attribute, "value": value}})
        for step in steps:
            step = copy.deepcopy(step)
            step["at"] += offset
            change = step.get("set")
            if k > 0 and change and change.get("attribute") == "AXTitle" and isinstance(change.get("value"), str):
                change["value"] = f"{k} · {change['value']}"
            timeline.append(step)
    desktop["timeline"] = timeline
    json.dump(desktop, sys.stdout, ensure_ascii=False, indent=1)
    sys.stdout.write("\n")


def find_initial_values(desktop, wanted):
    """The values the file gives the changed attributes before the timeline starts."""
    found = {}

    def visit(element):
        identifier = element.get("id")
        for (want_element, attribute) in wanted:
            if identifier == want_element and attribute in element:
                found[(want_element, attribute)] = element[attribute]
        for child in element.get("AXChildren", []):
            visit(child)

    for application in desktop.get("applications", []):
        if "accessibility" in application:
            visit(application["accessibility"])
    return found


if __name__ == "__main__":
    main()
