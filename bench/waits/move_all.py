#!/usr/bin/env python3
"""Generate Invoices' "move all >" and "< move all" at one size, timed from outside as waits.py
times them, with the Accounts Receivable report to the screen after them if asked.

The application starts in a temporary home on its own Xvfb with the business copied from
--businesses (a folder made by waits.py --businesses), waits --settle seconds (the opening copy
of a large business goes on beside the viewer), opens Generate Invoices and moves every
customer right and back --rounds times, once more right, and cancels; then --report rounds of
the report to the screen (every page made) and its preview closed. Each line prints the time to
the last damage drawn, the longest unanswered ping and the load.

    taskset -c 3-5 python3 bench/waits/move_all.py --build build --businesses DIR --size 1000000 --slow
"""
import argparse
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import waits  # noqa: E402

MOVE_ALL_LEFT = (473, 425)  # Generate Invoices: "< move all"


def line(name, result):
    figures = f'{result["drawn_ms"]:.0f} ms, unanswered {result["unanswered_ms"]:.0f} ms'
    print(f"{name}: {figures} (load {os.getloadavg()[0]:.1f})", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build")
    parser.add_argument("--businesses", required=True)
    parser.add_argument("--size", type=int, default=1000000)
    parser.add_argument("--entries", type=int, default=3)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--report", type=int, default=0)
    parser.add_argument("--settle", type=float, default=40)
    parser.add_argument("--slow", action="store_true", help="the application on one processor with two busy loops")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    loops = waits.slow_down() if args.slow else []
    home, env = waits.new_home()
    server = waits.start_xvfb(env)
    try:
        database = f"{home}/data/Tabrix/Businesses/Acme Trading/Business Database"
        os.makedirs(os.path.dirname(database))
        shutil.copy(f"{os.path.abspath(args.businesses)}/{args.size}-{args.entries}/Business Database", database)
        probe = waits.Probe(f"{build}/bench/waits_probe", env)
        launch = probe.measure(f"spawn {waits.confined(f'{build}/tabrix')}", quiet=5000)
        time.sleep(args.settle)
        probe.measure("key ctrl+g")
        right = f'click "Generate Invoices" {waits.MOVE_ALL[0]} {waits.MOVE_ALL[1]}'
        for _ in range(args.rounds):
            line('"move all >"', probe.measure(right))
            line('"< move all"', probe.measure(f'click "Generate Invoices" {MOVE_ALL_LEFT[0]} {MOVE_ALL_LEFT[1]}'))
        line('"move all >"', probe.measure(right))
        line("Cancel", probe.measure(f'click "Generate Invoices" {waits.GENERATE_CANCEL[0]} {waits.GENERATE_CANCEL[1]}'))
        for _ in range(args.report):
            line("report window", probe.measure(f'click "{waits.VIEWER}" {waits.REPORT_ICON[0]} {waits.REPORT_ICON[1]}'))
            line("to the screen, every page", probe.measure(f'click "Print" {waits.REPORT_RUN[0]} {waits.REPORT_RUN[1]}',
                                                            quiet=2000))
            line("preview closed", probe.measure(f'click "Preview" {waits.PREVIEW_CLOSE[0]} {waits.PREVIEW_CLOSE[1]}',
                                                 quiet=1000))
        waits.quit_application(launch["pid"])
        probe.close()
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(home, ignore_errors=True)
        for loop in loops:
            loop.kill()


if __name__ == "__main__":
    main()
