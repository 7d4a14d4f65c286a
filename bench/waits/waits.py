#!/usr/bin/env python3
"""The user's waits in the real application, timed from outside it.

For each size it writes a business (make_business), starts its own Xvfb, and starts the real
`tabrix` binary in a temporary home. waits_probe sends the keys and clicks through XTEST and
times each wait from the action to the last damage drawn, with the longest time the
application did not answer and its resident memory. Each wait runs beside its bare reference
(waits_bare: the wait's statements on SQLite's C API; for the launch, a bare Qt window listing
the same customers, timed to drawn the same way), alternated run by run, and every line
prints min/median/max, the ratio of the medians and the load average while it ran.

Two more businesses of their own follow: an e-mail run of --mail customers to a local SMTP
server, beside the same invoices drawn by QPdfWriter and sent by smtplib; and Generate
Invoices' preview of one customer with each of --preview entries, beside QPdfWriter drawing
the same rows.

    python3 bench/waits/waits.py --build build --sizes 10000,100000 --runs 3

Clicks are at fixed places in the windows as they open on a 1280x1024 screen with the fonts
./test.sh installs; --shots DIR keeps a picture after every step of every run to check
them.
"""
import argparse
import email.message
import json
import os
import shutil
import signal
import smtplib
import sqlite3
import threading
import statistics
import subprocess
import sys
import tempfile
import time

VIEWER = "Tabrix : Acme Trading"
RANK_HEADING = (669, 92)        # the search list's Rank heading in the viewer
RESULT_HEADING = (425, 92)      # the search list's Result heading
CLEAR_SEARCH = (689, 48)        # the viewer's clear-search icon
FIRST_ROW = (2, 102, 330, 14)   # the viewer's first list row (x, y, width, height)
REPORT_ICON = (137, 49)         # the viewer's Report toolbar icon
MOVE_ALL = (174, 425)           # Generate Invoices: "move all >"
GENERATE_CANCEL = (470, 487)    # Generate Invoices: Cancel
GENERATE = (580, 487)           # Generate Invoices: Generate
PREVIEW = (196, 487)            # Generate Invoices: Preview
REPORT_CANCEL = (403, 418)      # the report window ("Print"): Cancel
REPORT_RUN = (532, 418)         # the report window: its action button, to the screen by default
PREVIEW_CLOSE = (316, 502)      # the preview window at its first size: Close
LOOKUP_CUSTOMER = (99, 186)     # Invoice Lookup: the Customer ID field
LOOKUP_FIND = (112, 219)        # Invoice Lookup: Find
SECOND_PROJECT = (335, 145)     # the viewer's project list: the third row ("Project 0")
ENTRY_ROW = (300, 300)          # the viewer's entry list under the projects: a row
TOOLS_MENU = (210, 8)           # the viewer's Tools menu; its second item is Move Entries
MOVE_BUTTON = (315, 149)        # Move Entries: Move
MOVING_CUSTOMER = "C100002"     # a project customer of make_business at every size
FILE_MENU = (19, 8)             # the viewer's File menu
EXPORT_ITEM = (59, 143)         # File > Export... in the open menu
EXPORT_BUTTON = (430, 245)       # the Export window: Export
TOTAL_RECEIVED_ROW = (98, 98)   # the report window: "Total Received Report" in its list
IMPORT_ITEM = (59, 121)         # File > Import... in the open menu
IMPORT_SOURCE = (86, 69)        # the Import window: the first installation found
IMPORT_CONTINUE = (460, 308)    # the Import window: Continue


# The programs timed and their references run with this before them: empty, or taskset naming
# the one processor they share with two busy loops (--slow), a machine a third as fast.
CONFINED = []


def confined(command):
    return " ".join(CONFINED + [command]) if CONFINED else command


def slow_down():
    """A machine a third as fast: the programs timed run confined to the last processor this
    process may use, which two loops that never wait share with them. Answers the loops, to be
    killed at the end."""
    core = str(max(os.sched_getaffinity(0)))
    CONFINED.extend(["/usr/bin/taskset", "-c", core])
    return [subprocess.Popen(["taskset", "-c", core, "sh", "-c", "while :; do :; done"]) for _ in range(2)]


class Probe:
    def __init__(self, program, env):
        self.env = env
        # What it starts works in the temporary home: a save dialog proposes its files there.
        # WAITS_DEBUG reaches the probe (its own home's environment has no other of the caller's).
        debug = {"WAITS_DEBUG": os.environ["WAITS_DEBUG"]} if os.environ.get("WAITS_DEBUG") else {}
        self.process = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env={**env, **debug},
                                        text=True, cwd=env["HOME"])

    def ask(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        answer = json.loads(self.process.stdout.readline())
        if isinstance(answer, dict) and "error" in answer:
            raise RuntimeError(f"{line}: {answer['error']}")
        return answer

    def measure(self, action, quiet=1500, timeout=600000):
        return self.ask(f"measure {quiet} {timeout} {action}")

    def close(self):
        self.process.stdin.close()
        self.process.wait()


def start_xvfb(env):
    read, write = os.pipe()
    # -noreset: the server keeps running when its last client goes (the probe's connection
    # broke when the server reset between the launch and the probe).
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                               "-noreset"],
                              pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read)
    env["DISPLAY"] = ":" + number.decode().strip()
    return server


def bare(build, database, *work):
    out = subprocess.run(CONFINED + [f"{build}/bench/waits_bare", database, *work], capture_output=True, text=True, check=True)
    return {"ms": json.loads(out.stdout)["ms"]}


def quit_application(pid):
    os.kill(pid, signal.SIGTERM)
    for _ in range(600):
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return
        time.sleep(0.05)
    os.kill(pid, signal.SIGKILL)


def one_run(probe, build, database, lines, shots):
    def shot(name):
        if shots:
            probe.ask(f'shot "{shots}/{name}.png"')

    def add(line, value):
        lines.setdefault(line, []).append(value)

    bare_window = probe.measure(f'spawn {confined(f"{build}/bench/waits_bare")} "{database}" window', quiet=2000)
    add("bare launch", bare_window)
    quit_application(bare_window["pid"])
    # No pings reach the application before its first window, so the quiet is long enough to
    # outlast the start before it.
    launch = probe.measure(f"spawn {confined(f'{build}/tabrix')}", quiet=5000)
    pid = launch["pid"]
    add("launch", launch)
    shot("1-launched")

    add("bare search", bare(build, database, "search", "a"))
    add("search", probe.measure(f'ink "{VIEWER}" {" ".join(map(str, FIRST_ROW))} key a', quiet=2000))
    shot("2-searched")
    add("sort", probe.measure(f'click "{VIEWER}" {RANK_HEADING[0]} {RANK_HEADING[1]}', quiet=2000))
    shot("3-sorted")
    add("bare sort result", bare(build, database, "sort", "a"))
    add("sort result", probe.measure(f'click "{VIEWER}" {RESULT_HEADING[0]} {RESULT_HEADING[1]}', quiet=2000))
    shot("3-sorted-by-result")
    add("clear", probe.measure(f'click "{VIEWER}" {CLEAR_SEARCH[0]} {CLEAR_SEARCH[1]}', quiet=2000))

    add("bare generate", bare(build, database, "generate"))
    add("generate", probe.measure("key ctrl+g"))
    shot("4-generate")
    add("move all", probe.measure(f'click "Generate Invoices" {MOVE_ALL[0]} {MOVE_ALL[1]}'))
    shot("5-moved")
    probe.measure(f'click "Generate Invoices" {GENERATE_CANCEL[0]} {GENERATE_CANCEL[1]}', quiet=500)

    add("bare report", bare(build, database, "report"))
    add("report", probe.measure(f'click "{VIEWER}" {REPORT_ICON[0]} {REPORT_ICON[1]}'))
    shot("6-report")
    add("report preview", probe.measure(f'click "Print" {REPORT_RUN[0]} {REPORT_RUN[1]}', quiet=2000))
    shot("7-report-preview")
    add("report preview closed", probe.measure(f'click "Preview" {PREVIEW_CLOSE[0]} {PREVIEW_CLOSE[1]}', quiet=1000))

    add("bare find", bare(build, database, "find", "C"))
    # The preview's closing took the keyboard's focus with it: the viewer gets it back by a click
    # on its toolbar's empty middle.
    probe.measure(f'click "{VIEWER}" 400 40', quiet=300)
    probe.measure("key ctrl+i", quiet=1000)
    shot("8-find-invoice")
    try:
        probe.measure(f'click "Find Invoice" {LOOKUP_CUSTOMER[0]} {LOOKUP_CUSTOMER[1]}', quiet=300)
    except RuntimeError:
        # A box left by the report (one that stopped short at the largest sizes) keeps the
        # keyboard: the line says so rather than ending every size's figures.
        add("find not opened", {})
        quit_application(pid)
        return
    probe.measure("key shift+c", quiet=300)
    add("find", probe.measure(f'click "Find Invoice" {LOOKUP_FIND[0]} {LOOKUP_FIND[1]}', quiet=2000))
    shot("9-found")
    quit_application(pid)


def viewer_rounds(probe, build, rounds, lines, shots):
    """New Viewer Window and Close Window, one viewer at a time: each round the viewer that was
    open gives the keyboard Ctrl+N, and once the new one is drawn the older one (the lower of
    the two in the stacking, which the probe finds first by its title) is given Ctrl+W. The
    memory after each close beside the memory before the first round is what the closed
    windows kept."""
    launch = probe.measure(f"spawn {confined(f'{build}/tabrix')}", quiet=5000)
    pid = launch["pid"]
    lines.setdefault("rounds before", []).append(launch)
    for round_number in range(rounds):
        lines.setdefault("viewer opened", []).append(probe.measure(f'focus-key "{VIEWER}" ctrl+n', quiet=1500))
        if shots and round_number == 0:
            probe.ask(f'shot "{shots}/12-second-viewer.png"')
        closed = probe.measure(f'focus-key "{VIEWER}" ctrl+w', quiet=1500)
        closed["round"] = round_number + 1
        lines.setdefault("viewer closed", []).append(closed)
    quit_application(pid)


def report_rounds(probe, build, rounds, lines):
    """Rounds of the report to the screen (its window, the preview of every page, the preview
    closed) from the viewer open, then New Viewer Window and Close Window of the older viewer:
    the memory after each round tells what a round kept."""
    launch = probe.measure(f"spawn {confined(f'{build}/tabrix')}", quiet=5000)
    lines.setdefault("report rounds before", []).append(launch)
    for round_number in range(rounds):
        probe.measure(f'click "{VIEWER}" {REPORT_ICON[0]} {REPORT_ICON[1]}')
        probe.measure(f'click "Print" {REPORT_RUN[0]} {REPORT_RUN[1]}', quiet=2000)
        probe.measure(f'click "Preview" {PREVIEW_CLOSE[0]} {PREVIEW_CLOSE[1]}', quiet=1000)
        probe.measure(f'focus-key "{VIEWER}" ctrl+n', quiet=1500)
        closed = probe.measure(f'focus-key "{VIEWER}" ctrl+w', quiet=1500)
        closed["round"] = round_number + 1
        closed["rss_after_mb"] = settled_rss_mb(launch["pid"], closed["rss_after_mb"])
        lines.setdefault("report round", []).append(closed)
    quit_application(launch["pid"])


def settled_rss_mb(pid, first):
    """The resident set once a close has given back what it frees: a closed viewer's lists are
    freed after the window has gone quiet, so a sample read at once can be tens of megabytes high.
    Read again every 250 ms until it has dropped no further for a second (at most 8 s)."""
    lowest, steady, waited = first, 0, 0
    while steady < 4 and waited < 32:
        time.sleep(0.25)
        waited += 1
        now = rss_mb(pid)
        if now < lowest - 0.1:
            lowest, steady = now, 0
        else:
            steady += 1
    return lowest


def growth_per_round(kept, after):
    """The least-squares slope of the memory over the rounds past the first few."""
    points = [(i + 1, mb) for i, mb in enumerate(kept) if i + 1 > after]
    if len(points) < 2:
        return 0.0
    mean_x = statistics.mean(x for x, _ in points)
    mean_y = statistics.mean(y for _, y in points)
    return sum((x - mean_x) * (y - mean_y) for x, y in points) / sum((x - mean_x) ** 2 for x, _ in points)


def rss_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return 0.0


def mail_business(build, home, env, customers, port):
    """The e-mail run's business: the uneven business without its four customers of thousands
    of entries, every customer billed by e-mail (the run bills only the entry modes it knows),
    the business's address and mail server set as the preferences window stores them."""
    subprocess.run([f"{build}/bench/make_business", f"{home}/data/Tabrix", "Acme Trading", str(customers + 4)],
                   check=True, env=env)
    database = f"{home}/data/Tabrix/Businesses/Acme Trading/Business Database"
    db = sqlite3.connect(database)
    big = "SELECT customer_id FROM entry GROUP BY customer_id HAVING COUNT(*) > 1000"
    for table in ("entry_invoice WHERE entry_id IN (SELECT entry_id FROM entry WHERE customer_id IN (%s))",
                  "recurring WHERE entry_id IN (SELECT entry_id FROM entry WHERE customer_id IN (%s))",
                  "invoice WHERE customer_id IN (%s)", "project WHERE customer_id IN (%s)",
                  "contact WHERE customer_id IN (%s)", "customer WHERE customer_id IN (%s)",
                  "entry WHERE customer_id IN (%s)"):
        db.execute("DELETE FROM " + table % big)
    db.execute("UPDATE customer SET preferred_billing = 'EMAIL', entry_mode = CASE entry_mode WHEN 'CHECKMARKS' "
               "THEN 'CREDITDEBIT' ELSE entry_mode END")
    for name, value in (("email", "billing@acme-trading.example"), ("email server", "127.0.0.1"),
                        ("email port number", str(port))):
        db.execute("DELETE FROM preference WHERE preference_name = ?", (name,))
        db.execute("INSERT INTO preference (preference_id, preference_name, preference_value) "
                   "VALUES ((SELECT COALESCE(MAX(preference_id), 0) + 1 FROM preference), ?, ?)", (name, value))
    db.commit()
    db.close()
    shutil.copy(database, database + ".unbilled")
    return database


def smtplib_send(port, mails):
    """The same messages sent by Python's smtplib over one connection: each PDF attached."""
    start = time.perf_counter()
    with smtplib.SMTP("127.0.0.1", port) as client:
        for mail in mails:
            msg = email.message.EmailMessage()
            msg["From"] = "billing@acme-trading.example"
            msg["To"] = mail["to"]
            msg["Subject"] = mail["subject"]
            msg.set_content(mail["subject"] + "\n")
            with open(mail["file"], "rb") as pdf:
                msg.add_attachment(pdf.read(), maintype="application", subtype="pdf",
                                   filename=os.path.basename(mail["file"]))
            client.send_message(msg)
    return (time.perf_counter() - start) * 1000


def mail_run(probe, build, database, port, home, lines, shots):
    shutil.copy(database + ".unbilled", database)
    db = sqlite3.connect(database)
    first = db.execute("SELECT current_value + 1 FROM sequence WHERE sequence_name = 'invoice'").fetchone()[0]
    db.close()
    launch = probe.measure(f"spawn {confined(f'{build}/tabrix')}", quiet=5000)
    pid = launch["pid"]
    probe.measure("key ctrl+g")
    probe.measure(f'click "Generate Invoices" {MOVE_ALL[0]} {MOVE_ALL[1]}')
    # Resident memory sampled until the server reads the first byte: what the run holds before
    # its first message, the invoices built, stored and drawn.
    wire = f"{home}/received.json.wire"
    if os.path.exists(wire):
        os.remove(wire)
    sampled = {"before": rss_mb(pid), "peak": 0.0, "stop": False}

    def sample():
        while not sampled["stop"] and not os.path.exists(wire):
            sampled["peak"] = max(sampled["peak"], rss_mb(pid))
            time.sleep(0.01)
    sampler = threading.Thread(target=sample)
    sampler.start()
    run = probe.measure(f'click "Generate Invoices" {GENERATE[0]} {GENERATE[1]}', quiet=3000)
    sampled["stop"] = True
    sampler.join()
    run["first_message_mb"] = sampled["peak"] - sampled["before"]
    # A run that delivered everything closes its window and says nothing; what did not go out
    # would be listed in a message (and the counts below would not agree).
    if shots:
        probe.ask(f'shot "{shots}/7-mailed.png"')
    quit_application(pid)
    db = sqlite3.connect(database)
    run["invoices"] = db.execute("SELECT COUNT(*) FROM invoice WHERE invoice_id >= ?", (first,)).fetchone()[0]
    db.close()
    lines.setdefault("mail", []).append(run)

    folder = tempfile.mkdtemp(dir=home)
    out = subprocess.run(CONFINED + [f"{build}/bench/waits_bare", database, "mail", folder, str(first)],
                         capture_output=True, text=True, check=True, env=probe.env)
    drawn = json.loads(out.stdout)
    sent = smtplib_send(port, drawn["mails"])
    lines.setdefault("bare mail", []).append({"ms": drawn["ms"] + sent, "pdf_ms": drawn["ms"], "smtp_ms": sent,
                                              "invoices": len(drawn["mails"])})
    shutil.rmtree(folder)


def start_smtp(home, *options):
    """The tests' SMTP peer, recording into received.json: the process and its port."""
    smtp = subprocess.Popen(["/usr/bin/python3", os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                               "../../tests/mail/smtp_server.py"),
                             "--out", f"{home}/received.json", *options],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    return smtp, int(smtp.stdout.readline().split()[1])


def stop_smtp(smtp):
    smtp.stdin.close()
    try:
        smtp.wait(timeout=5)
    except subprocess.TimeoutExpired:
        smtp.kill()


def received(home):
    try:
        with open(f"{home}/received.json") as f:
            return len(json.load(f))
    except (OSError, ValueError):
        return 0


def set_port(database, port):
    db = sqlite3.connect(database)
    db.execute("UPDATE preference SET preference_value = ? WHERE preference_name = 'email port number'", (str(port),))
    db.commit()
    db.close()


def books(database, first):
    """What the books hold of the run: its invoices and their entry links."""
    db = sqlite3.connect(database)
    invoices = db.execute("SELECT COUNT(*) FROM invoice WHERE invoice_id >= ?", (first,)).fetchone()[0]
    links = db.execute("SELECT COUNT(*) FROM entry_invoice WHERE invoice_id >= ?", (first,)).fetchone()[0]
    db.close()
    return invoices, links


# How a run is ended: the keys or the signal, and whether the application quits.
CANCELS = (("Ctrl+\".\"", "key ctrl+period", False), ("Ctrl+Q", "key ctrl+q", True),
           ("SIGTERM", "signal 15", True))


def cancel_run(probe, build, database, home, moment, how, lines, shots):
    """One run of Generate Invoices ended at a moment: while it builds (a second after
    Generate), or while the fifth message waits on a server that never answers it. Times the
    request to the summary drawn (a cancel) or to the application gone (a quit), and reads what
    the books hold afterwards."""
    name, action, quits = how
    shutil.copy(database + ".unbilled", database)
    if os.path.exists(f"{home}/received.json"):
        os.remove(f"{home}/received.json")
    smtp, port = start_smtp(home, "--mode", "stall" if moment == "delivering" else "plain", "--at", "5")
    set_port(database, port)
    db = sqlite3.connect(database)
    first = db.execute("SELECT current_value + 1 FROM sequence WHERE sequence_name = 'invoice'").fetchone()[0]
    db.close()
    try:
        launch = probe.measure(f"spawn {confined(f'{build}/tabrix')}", quiet=3000)
        pid = launch["pid"]
        if len(launch["opened"]) > 1:  # the summary of a run a quit ended, shown once at the next start
            lines.setdefault("summary at the next start", []).append({"opened": launch["opened"]})
            probe.measure('click "Tabrix" 20 20', quiet=300)
            probe.measure("key Return", quiet=2000)
            if shots:
                probe.ask(f'shot "{shots}/cancel-{moment}-{action.split()[-1]}-dismissed.png"')
        probe.measure("key ctrl+g")
        probe.measure(f'click "Generate Invoices" {MOVE_ALL[0]} {MOVE_ALL[1]}')
        probe.measure(f'click "Generate Invoices" {GENERATE[0]} {GENERATE[1]}', quiet=100, timeout=1000)
        if moment == "delivering":
            # A run of thousands builds and stores every invoice before its first message: on
            # the slowed machine that takes about a minute.
            generated = time.monotonic()
            for _ in range(18000):
                if received(home) >= 4:
                    break
                time.sleep(0.01)
            if received(home) < 4:
                # Say what the run said, for a case that never reached the fifth message.
                said = subprocess.run(["sqlite3", database, "SELECT text FROM tabrix_unshown_message"],
                                      capture_output=True, text=True, errors="replace").stdout[:2000] \
                    or "(no summary kept)"
                print(f"the server received {received(home)} messages in 180 s; the run's summary: {said}",
                      file=sys.stderr)
            else:
                print(f"four messages received {time.monotonic() - generated:.1f} s after Generate", file=sys.stderr)
            time.sleep(0.3)  # the fifth message is on its way
        result = probe.measure(action, quiet=3000, timeout=60000)
        if shots:
            probe.ask(f'shot "{shots}/cancel-{moment}-{action.split()[-1]}.png"')
        result["ms"] = result["exited_ms"] if quits else result["drawn_ms"]
        result["quits"] = quits
        result["sent"] = received(home)
        if not quits:
            quit_application(pid)
        result["invoices"], result["links"] = books(database, first)
        print(f"{moment} {name}: {result['ms']:.0f} ms, unanswered {result['unanswered_ms']:.0f} ms, "
              f"{result['invoices']} invoices, {result['sent']} sent", file=sys.stderr)
        lines.setdefault(f"{moment} {name}", []).append(result)
    finally:
        stop_smtp(smtp)


def killed_run_start(probe, build, database, home, lines):
    """A run killed (SIGKILL) once the server has taken four messages and holds the fifth, then
    the next start: timed to the viewer and the start's message drawn, with the longest the
    windows went unanswered while the run was settled."""
    shutil.copy(database + ".unbilled", database)
    if os.path.exists(f"{home}/received.json"):
        os.remove(f"{home}/received.json")
    smtp, port = start_smtp(home, "--mode", "stall", "--at", "5")
    set_port(database, port)
    try:
        launch = probe.measure(f"spawn {confined(f'{build}/tabrix')}", quiet=3000)
        probe.measure("key ctrl+g")
        probe.measure(f'click "Generate Invoices" {MOVE_ALL[0]} {MOVE_ALL[1]}')
        probe.measure(f'click "Generate Invoices" {GENERATE[0]} {GENERATE[1]}', quiet=100, timeout=1000)
        for _ in range(18000):
            if received(home) >= 4:
                break
            time.sleep(0.01)
        time.sleep(0.3)
        os.kill(launch["pid"], signal.SIGKILL)
        time.sleep(1)
    finally:
        stop_smtp(smtp)
    db = sqlite3.connect(database)
    recorded = db.execute("SELECT count(*) FROM tabrix_run_invoice").fetchone()[0]
    db.close()
    result = probe.measure(f"spawn {confined(f'{build}/tabrix')}", quiet=3000)
    result["recorded"] = recorded
    print(f"start after a killed run ({recorded} invoices recorded): {result['done_ms']:.0f} ms, "
          f"unanswered {result['unanswered_ms']:.0f} ms", file=sys.stderr)
    lines.setdefault("start after a killed run", []).append(result)
    quit_application(result["pid"])


def cancel_phase(build, args):
    """Generate Invoices ended by Ctrl+".", Ctrl+Q and SIGTERM while it builds and while it
    delivers, in an e-mail run of --cancel customers."""
    home, env = new_home()
    server = start_xvfb(env)
    try:
        database = mail_business(build, home, env, args.cancel, 0)
        probe = Probe(f"{build}/bench/waits_probe", env)
        lines = {}
        load_start = os.getloadavg()[0]
        for run in range(args.runs):
            shots = ""
            if args.shots:
                shots = os.path.abspath(f"{args.shots}/cancel/run-{run + 1}")
                os.makedirs(shots, exist_ok=True)
            moments = args.cancel_moments.split(",")
            for moment in ("building", "delivering"):
                if moment in moments:
                    for how in CANCELS:
                        cancel_run(probe, build, database, home, moment, how, lines, shots)
            if "delivering" in moments:
                killed_run_start(probe, build, database, home, lines)
            print(f"cancel run {run + 1} of {args.runs} done", file=sys.stderr)
        probe.close()
        if args.check and (found := faults(lines)):
            print("\n".join(found), file=sys.stderr)
            sys.exit(1)
        load = f"{load_start:.1f} → {os.getloadavg()[0]:.1f}"
        table = []
        for moment in ("building", "delivering"):
            for name, _, quits in CANCELS:
                results = lines.get(f"{moment} {name}", [])
                if not results:
                    continue
                end = "application gone" if quits else "summary drawn"
                kept = sorted({(r["invoices"], r["links"], r["sent"]) for r in results})
                held = "; ".join(f"{i} invoices, {l} entry links, {s} sent" for i, l, s in kept)
                when = "builds" if moment == "building" else "waits on the fifth message"
                table.append(f"| {name} while the run {when} → {end} ({held}) | {args.cancel:,} | "
                             f"{fmt([r['ms'] for r in results])} | "
                             f"{max(r['unanswered_ms'] for r in results):,.0f} ms | — |  |  | {load} |")
        started = lines.get("start after a killed run", [])
        if started:
            table.append(f"| start after a run killed while it sends → viewer and message drawn "
                         f"({max(r['recorded'] for r in started):,} invoices recorded) | {args.cancel:,} | "
                         f"{fmt([r['done_ms'] for r in started])} | "
                         f"{max(r['unanswered_ms'] for r in started):,.0f} ms | — |  |  | {load} |")
        return table
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(home, ignore_errors=True)


def sibling_installation(home, customers):
    """An installation of the sibling product in ~/Applications, as the Import window's search
    finds it, with one business of that many customers and two entries each, the first of them
    invoiced (an invoice a customer)."""
    folder = f"{home}/home/Applications/Wexlor"
    os.makedirs(f"{folder}/Account Info/Bulk", exist_ok=True)
    open(f"{folder}/Wexlor", "w").close()
    db = sqlite3.connect(f"{folder}/Account Info/Bulk/Account Database.db")
    schema = open(os.path.join(os.path.dirname(os.path.abspath(__file__)),
                               "../../tests/records/import/wexlor_business.sql")).read()
    for statement in schema.split(";"):
        if "CREATE TABLE" in statement:
            db.execute(statement[statement.index("CREATE"):])
    db.execute("INSERT INTO preferences VALUES ('PrefCompany', 'Bulk Trading')")
    db.execute("INSERT INTO users VALUES ('alice', 'admin')")
    db.execute("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?) INSERT INTO customer "
               "SELECT 'Customer ' || x, '', '', '', '', 'alice', 'y', '0', x || ' Main St', '', 'Springfield', "
               "'IL', '62701', '', 'Contact ' || x, '555-1000', '', 'c' || x || '@example.com', '', 'x' || x FROM n",
               (customers,))
    db.execute("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?) INSERT INTO entries "
               "SELECT '2008 01 05 09 00 00', x, 'Customer ' || ((x - 1) % ? + 1), '200', 'Misc', '', 0, '', 1.05, "
               "'Worked example ' || x, 'alice', CASE WHEN x <= ? THEN (1000 + x) || '' ELSE '' END FROM n",
               (2 * customers, customers, customers))
    db.commit()
    db.close()


class ImportLog:
    """The application's debug log (debug mode on), read as it grows: the import writes a line as
    each step begins and ends, the text of each box it shows, and the chooser's opening."""

    def __init__(self, home):
        self.path = f"{home}/home/Tabrix Debug.txt"
        self.offset = 0
        self.rest = b""
        self.steps = []  # [title, ended], in order
        self.users_box = False
        self.answered = False  # the users' box has had its Return
        self.chooser = False

    def read(self):
        try:
            with open(self.path, "rb") as log:
                log.seek(self.offset)
                data = self.rest + log.read()
        except FileNotFoundError:
            return self
        self.offset += len(data) - len(self.rest)
        *whole, self.rest = data.split(b"\n")
        for line in (line.decode("utf-8", errors="replace") for line in whole):
            if "BEGIN IMPORT : " in line:
                self.steps.append([line.split(" : ")[-1].strip(), False])
            elif "END   IMPORT : " in line and self.steps:
                self.steps[-1][1] = True
            elif line.endswith(": User Import"):
                self.users_box = True
            elif line.endswith("OPENING: Multiple Businesses") and self.steps:
                self.chooser = True
        return self

    def where(self):
        if self.chooser:
            return "the chooser"
        if not self.steps:
            return "before the first step"
        title, ended = self.steps[-1]
        return f"after {title}" if ended else title


def import_begun(probe, build, home):
    """The application started in debug mode (its log tells the import's steps), File > Import...,
    the installation found, Continue, and OK in the box that asks for patience."""
    if os.path.exists(f"{home}/home/Tabrix Debug.txt"):
        os.remove(f"{home}/home/Tabrix Debug.txt")
    launch = probe.measure(f"spawn {confined(f'/usr/bin/env TABRIX_DEBUG=1 {build}/tabrix')}", quiet=3000)
    probe.measure("key Return", quiet=3000)  # the box that says debug mode is on
    probe.measure(f'click "{VIEWER}" {FILE_MENU[0]} {FILE_MENU[1]}', quiet=500)
    probe.measure(f'click "{VIEWER}" {IMPORT_ITEM[0]} {IMPORT_ITEM[1]}', quiet=2000)
    probe.measure(f'click "Import" {IMPORT_SOURCE[0]} {IMPORT_SOURCE[1]}', quiet=1000)
    probe.measure(f'click "Import" {IMPORT_CONTINUE[0]} {IMPORT_CONTINUE[1]}', quiet=1000)
    probe.measure("key Return", quiet=600000, timeout=20)
    return launch["pid"], ImportLog(home)


def follow_import(probe, log, stop_when, seen=None, answer=True):
    """Watches the import every 20 ms, answering the users' box with Return once the application
    waits on it, until stop_when(log) is true. Notes in seen when each step was first seen begun
    and ended, in ms since the import began (the patience box's OK)."""
    began = time.monotonic()
    while not stop_when(log.read()):
        if time.monotonic() - began > 1800:
            raise RuntimeError("the import did not end within 30 minutes")
        if answer and log.users_box and not log.answered:
            probe.measure("watch", quiet=300, timeout=5000)  # the box is drawn and waits
            probe.measure("key Return", quiet=600000, timeout=20)
            log.answered = True
        else:
            probe.measure("watch", quiet=600000, timeout=20)
        if seen is not None:
            now = (time.monotonic() - began) * 1000
            for index, (title, ended) in enumerate(log.read().steps):
                seen.setdefault((index, title, "begun"), now)
                if ended:
                    seen.setdefault((index, title, "ended"), now)
            if log.chooser:
                seen.setdefault((len(log.steps), "finish", "ended"), now)


def import_moments(probe, build, home):
    """One import followed to its end: each step's moment halfway through it, and the finish's
    halfway between the last step's end and the chooser opened."""
    pid, log = import_begun(probe, build, home)
    seen = {}
    follow_import(probe, log, lambda log: log.chooser, seen)
    quit_application(pid)
    begun = sorted((at, index, title) for (index, title, what), at in seen.items() if what == "begun")
    last_end = max(at for (_, title, what), at in seen.items() if what == "ended" and title != "finish")
    end = seen[(len(begun), "finish", "ended")]
    moments = []
    for i, (at, index, title) in enumerate(begun):
        following = begun[i + 1][0] if i + 1 < len(begun) else last_end
        moments.append((index, title, (following - at) / 2, following - at))
    moments.append((len(begun), "finish", (end - last_end) / 2, end - last_end))
    for index, title, half, length in moments:
        print(f"  import step {index + 1} {title}: {length:.0f} ms", file=sys.stderr)
    return moments


# A step shorter than this is not aimed at: the harness sees the log every 20 ms or so, and the
# quit would land in a step after it. Its length is shown in the table.
AIMED = 100


def import_quit_run(probe, build, home, moment, how, lines, shots):
    """The import ended by the quit (Ctrl+Q or SIGTERM) halfway through one of its steps, timed
    to the application gone. The businesses folder afterwards holds no half import."""
    index, title, half, _ = moment
    name, action, _ = how
    businesses = f"{home}/data/Tabrix/Businesses"
    before = sorted(os.listdir(businesses))
    pid, log = import_begun(probe, build, home)
    # The step begun (the finish: the last step ended), then half its length.
    if title == "finish":
        follow_import(probe, log, lambda log: log.chooser or (len(log.steps) >= index and log.steps[-1][1]))
    else:
        follow_import(probe, log, lambda log: log.chooser or len(log.steps) > index)
    if title == "Users":
        # The users' step waits on its box: the quit comes while the box is open.
        follow_import(probe, log, lambda log: log.chooser or log.users_box, answer=False)
        probe.measure("watch", quiet=300, timeout=5000)
        landed = log.read().where() + (", its box open" if log.users_box and not log.answered else "")
    else:
        deadline = time.monotonic() + half / 1000
        follow_import(probe, log, lambda log: time.monotonic() >= deadline)
        landed = log.read().where()
    if shots:
        probe.ask(f'shot "{shots}/import-{index + 1}-{action.split()[-1]}.png"')
    result = probe.measure(action, quiet=3000, timeout=60000)
    result["ms"] = result["exited_ms"]
    result["landed"] = landed
    if result["exited_ms"] < 0:
        quit_application(pid)
    after = sorted(os.listdir(businesses))
    result["left"] = [f for f in after if f not in before]
    for folder in result["left"]:
        shutil.rmtree(f"{businesses}/{folder}", ignore_errors=True)
    print(f"import, quit halfway through {title} (landed in {landed}), {name}: {result['ms']:.0f} ms, unanswered "
          f"{result['unanswered_ms']:.0f} ms, left {result['left']}", file=sys.stderr)
    lines.setdefault(f"import {index} {name}", []).append(result)


def import_whole_run(probe, build, home, lines, shots):
    """File > Import..., the installation found, Continue, and OK in the box that asks for
    patience: timed to the chooser of businesses drawn and the application idle after it, with
    the longest the window went unanswered on the way, the last steps included."""
    launch = probe.measure(f"spawn {confined(f'{build}/tabrix')}", quiet=3000)
    probe.measure(f'click "{VIEWER}" {FILE_MENU[0]} {FILE_MENU[1]}', quiet=500)
    probe.measure(f'click "{VIEWER}" {IMPORT_ITEM[0]} {IMPORT_ITEM[1]}', quiet=2000)
    probe.measure(f'click "Import" {IMPORT_SOURCE[0]} {IMPORT_SOURCE[1]}', quiet=1000)
    probe.measure(f'click "Import" {IMPORT_CONTINUE[0]} {IMPORT_CONTINUE[1]}', quiet=1000)
    # The box that asks for patience, then each box the import shows on its way (the users'
    # passwords): Return once the application is idle, until the chooser is drawn. The time
    # counts the work after each Return, not the boxes waiting for it.
    elapsed, unanswered, chooser = 0.0, 0.0, -1.0
    for box in range(6):
        result = probe.measure("key Return", quiet=5000, timeout=1800000)
        unanswered = max(unanswered, result["unanswered_ms"])
        print(f"  import box {box}: done {result['done_ms']:.0f} ms, unanswered {result['unanswered_ms']:.0f} ms, "
              f"windows {result['first_drawn_ms']}", file=sys.stderr)
        if shots:
            probe.ask(f'shot "{shots}/import-whole-{box}.png"')
        if "Multiple Businesses" in result["first_drawn_ms"]:
            chooser = elapsed + result["first_drawn_ms"]["Multiple Businesses"]
            elapsed += result["done_ms"]
            break
        elapsed += result["done_ms"]
    result = {"chooser_ms": chooser, "done_ms": elapsed, "unanswered_ms": unanswered}
    print(f"import whole: chooser at {chooser:.0f} ms, idle at {elapsed:.0f} ms, unanswered {unanswered:.0f} ms",
          file=sys.stderr)
    lines.setdefault("import whole", []).append(result)
    quit_application(launch["pid"])


def import_quit_phase(build, args):
    """An import of --import customers from the sibling product, ended by Ctrl+Q and by SIGTERM
    at moments into it."""
    home, env = new_home()
    server = start_xvfb(env)
    try:
        subprocess.run([f"{build}/bench/make_business", f"{home}/data/Tabrix", "Acme Trading", "10"],
                       check=True, env=env)
        sibling_installation(home, args.import_customers)
        probe = Probe(f"{build}/bench/waits_probe", env)
        lines = {}
        load_start = os.getloadavg()[0]
        businesses = f"{home}/data/Tabrix/Businesses"
        # The moments are found by the import itself: each step it reports, halfway through.
        moments = import_moments(probe, build, home) if args.import_moments else []
        for folder in os.listdir(businesses):
            if folder != "Acme Trading":
                shutil.rmtree(f"{businesses}/{folder}", ignore_errors=True)
        for run in range(args.runs):
            shots = ""
            if args.shots:
                shots = os.path.abspath(f"{args.shots}/import/run-{run + 1}")
                os.makedirs(shots, exist_ok=True)
            for moment in moments:
                if moment[3] < AIMED:
                    continue
                for how in CANCELS[1:]:
                    import_quit_run(probe, build, home, moment, how, lines, shots)
            before = set(os.listdir(businesses))
            import_whole_run(probe, build, home, lines, shots)
            for folder in set(os.listdir(businesses)) - before:
                shutil.rmtree(f"{businesses}/{folder}", ignore_errors=True)
            print(f"import run {run + 1} of {args.runs} done", file=sys.stderr)
        probe.close()
        load = f"{load_start:.1f} → {os.getloadavg()[0]:.1f}"
        table = []
        for index, title, half, length in moments:
            for name, _, _ in CANCELS[1:]:
                results = lines.get(f"import {index} {name}", [])
                if not results:
                    if length < AIMED and name == CANCELS[1][0]:
                        table.append(f"| the import's step {index + 1}, {title}: {length:,.0f} ms, too short to aim "
                                     f"a quit at | {args.import_customers:,} | | | | | | {load} |")
                    continue
                left = sum(len(r["left"]) for r in results)
                landed = ", ".join(sorted({r["landed"] for r in results}))
                step = "finish" if title == "finish" else f"step {index + 1}, {title}"
                table.append(f"| {name} halfway through the import's {step} ({length:,.0f} ms; landed in {landed}) → "
                             f"application gone ({left} {'business' if left == 1 else 'businesses'} left behind) | "
                             f"{args.import_customers:,} | "
                             f"{fmt([r['ms'] for r in results])} | {max(r['unanswered_ms'] for r in results):,.0f} ms "
                             f"| — |  |  | {load} |")
        whole = lines.get("import whole", [])
        if whole:
            table.append(f"| whole import → chooser drawn | {args.import_customers:,} | {fmt([r['chooser_ms'] for r in whole])} "
                         f"| {max(r['unanswered_ms'] for r in whole):,.0f} ms | — |  |  | {load} |")
            table.append(f"| whole import → idle after the chooser | {args.import_customers:,} | "
                         f"{fmt([r['done_ms'] for r in whole])} | {max(r['unanswered_ms'] for r in whole):,.0f} ms | — |  |  "
                         f"| {load} |")
        return table
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(home, ignore_errors=True)


def recurring_phase(build, args):
    """The recurring check with a schedule due today for each customer's first entry: the
    application started and watched for two minutes, its check coming with the timer's first
    tick a minute after the business opened; then the entries it made are counted."""
    home, env = new_home()
    server = start_xvfb(env)
    try:
        subprocess.run([f"{build}/bench/make_business", f"{home}/data/Tabrix", "Acme Trading", str(args.recurring)],
                       check=True, env=env)
        database = f"{home}/data/Tabrix/Businesses/Acme Trading/Business Database"
        db = sqlite3.connect(database)
        db.execute("DELETE FROM recurring")
        db.execute("INSERT INTO recurring (entry_id, start_date, next_entry_date, end_date, recur_every_n_days) "
                   "SELECT MIN(entry_id), '2020 01 01 00 00 00', strftime('%Y %m %d 00 00 00', 'now'), "
                   "'9999 12 30 00 00 00', 30 FROM entry GROUP BY customer_id")
        db.commit()
        db.close()
        shutil.copy(database, f"{home}/recurring.db")
        probe = Probe(f"{build}/bench/waits_probe", env)
        results = []
        load_start = os.getloadavg()[0]
        for run in range(args.runs):
            shutil.copy(f"{home}/recurring.db", database)
            with sqlite3.connect(database) as db:
                due = db.execute("SELECT count(*) FROM recurring").fetchone()[0]
                before = db.execute("SELECT count(*) FROM entry").fetchone()[0]
            launch = probe.measure(f"spawn {confined(f'{build}/tabrix')}", quiet=3000)
            watched = probe.measure("watch", quiet=600000, timeout=120000)
            quit_application(launch["pid"])
            with sqlite3.connect(database) as db:
                made = db.execute("SELECT count(*) FROM entry").fetchone()[0] - before
            results.append({"due": due, "made": made, "unanswered_ms": watched["unanswered_ms"]})
            print(f"recurring check: {made} of {due} made, unanswered {watched['unanswered_ms']:.0f} ms",
                  file=sys.stderr)
        probe.close()
        load = f"{load_start:.1f} → {os.getloadavg()[0]:.1f}"
        made = ", ".join(f"{r['made']:,}" for r in results)
        return [f"| recurring check, {results[0]['due']:,} schedules due → entries made in the two minutes watched "
                f"({made}) | {args.recurring:,} | — | {max(r['unanswered_ms'] for r in results):,.0f} ms | — |  |  "
                f"| {load} |"]
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(home, ignore_errors=True)


def preview_business(build, home, env, rows):
    """One customer of the uneven business with that many entries not yet invoiced (and the
    ten invoiced before), the only one Generate Invoices lists."""
    subprocess.run([f"{build}/bench/make_business", f"{home}/data/Tabrix", "Acme Trading", "1"], check=True, env=env)
    database = f"{home}/data/Tabrix/Businesses/Acme Trading/Business Database"
    db = sqlite3.connect(database)
    db.execute("DELETE FROM entry WHERE entry_id NOT IN (SELECT entry_id FROM entry_invoice) AND entry_id NOT IN "
               "(SELECT entry_id FROM entry WHERE entry_id NOT IN (SELECT entry_id FROM entry_invoice) "
               "ORDER BY entry_id LIMIT ?)", (rows,))
    db.execute("DELETE FROM recurring WHERE entry_id NOT IN (SELECT entry_id FROM entry)")
    db.execute("UPDATE customer SET current_balance = (SELECT round(SUM(final_total), 2) FROM entry "
               "WHERE entry.customer_id = customer.customer_id)")
    db.commit()
    db.close()
    shutil.copy(database, f"{home}/unbilled-{rows}")
    return database


def preview_run(probe, build, database, rows, home, lines, shots):
    shutil.copy(f"{home}/unbilled-{rows}", database)
    launch = probe.measure(f"spawn {confined(f'{build}/tabrix')}", quiet=5000)
    pid = launch["pid"]
    probe.measure("key ctrl+g")
    probe.measure(f'click "Generate Invoices" {MOVE_ALL[0]} {MOVE_ALL[1]}')
    lines.setdefault(f"preview {rows}", []).append(
        probe.measure(f'click "Generate Invoices" {PREVIEW[0]} {PREVIEW[1]}', quiet=2000))
    if shots:
        probe.ask(f'shot "{shots}/8-preview-{rows}.png"')
    quit_application(pid)
    out = subprocess.run(CONFINED + [f"{build}/bench/waits_bare", database, "preview", f"{home}/preview.pdf"],
                         capture_output=True, text=True, check=True, env=probe.env)
    lines.setdefault(f"bare preview {rows}", []).append(json.loads(out.stdout))


def preview_phase(build, args):
    """Generate Invoices' Preview of one customer's entries, at each size, beside QPdfWriter
    drawing the same rows."""
    home, env = new_home()
    server = start_xvfb(env)
    try:
        sizes = [int(r) for r in args.preview.split(",")]
        database = ""
        for rows in sizes:
            database = preview_business(build, home, env, rows)
        probe = Probe(f"{build}/bench/waits_probe", env)
        lines = {}
        load_start = os.getloadavg()[0]
        for run in range(args.runs):
            shots = ""
            if args.shots:
                shots = os.path.abspath(f"{args.shots}/preview/run-{run + 1}")
                os.makedirs(shots, exist_ok=True)
            for rows in sizes:
                preview_run(probe, build, database, rows, home, lines, shots)
            print(f"preview run {run + 1} of {args.runs} done", file=sys.stderr)
        probe.close()
        found = faults(lines)
        for rows in sizes:
            if any("Preview" not in r["opened"] for r in lines[f"preview {rows}"]):
                found.append(f"preview {rows}: the preview window did not open")
        if args.check and found:
            print("\n".join(found), file=sys.stderr)
            sys.exit(1)
        load = f"{load_start:.1f} → {os.getloadavg()[0]:.1f}"
        table = []
        for rows in sizes:
            app = [r["done_ms"] for r in lines[f"preview {rows}"]]
            bare_values = [b["ms"] for b in lines[f"bare preview {rows}"]]
            table.append(f"| Preview → pages shown ({rows:,} entries) | 1 | {fmt(app)} | "
                         f"{max(r['unanswered_ms'] for r in lines[f'preview {rows}']):,.0f} ms | {fmt(bare_values)} | "
                         f"{statistics.median(app) / statistics.median(bare_values):.1f}× | "
                         f"+{max(r['rss_after_mb'] - r['rss_before_mb'] for r in lines[f'preview {rows}']):.0f} MB | "
                         f"{load} |")
        return table
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(home, ignore_errors=True)


def moving_business(database, entries, home):
    """The moves' customer: named to be the viewer's first, its first project ("Project 0")
    grown to that many entries by copies of its own, the balances as its entries add up. The
    file as it is then is kept, to be put back after every move."""
    db = sqlite3.connect(database)
    columns = [r[1] for r in db.execute("PRAGMA table_info(entry)")][1:]
    rest = ",".join(columns)
    project = db.execute("SELECT project_id FROM project WHERE customer_id = ? AND project_name = 'Project 0'",
                         (MOVING_CUSTOMER,)).fetchone()[0]
    top = db.execute("SELECT max(entry_id) FROM entry").fetchone()[0]
    have = db.execute("SELECT count(*) FROM entry WHERE project_id = ?", (project,)).fetchone()[0]
    while have < entries:
        add = min(have, entries - have)
        db.execute(f"INSERT INTO entry (entry_id,{rest}) SELECT ? + row_number() OVER (ORDER BY entry_id),{rest} "
                   "FROM entry WHERE project_id = ? ORDER BY entry_id LIMIT ?", (top, project, add))
        top += add
        have += add
    db.execute("UPDATE customer SET customer_name = 'Aardvark Moving & Storage Ltd' WHERE customer_id = ?",
               (MOVING_CUSTOMER,))
    for table in ("project", "customer"):
        db.execute(f"UPDATE {table} SET current_balance = COALESCE((SELECT round(SUM(final_total), 2) FROM entry "
                   f"WHERE entry.{table}_id = {table}.{table}_id), 0) WHERE customer_id = ?", (MOVING_CUSTOMER,))
    db.execute("UPDATE sequence SET current_value = ? WHERE sequence_name = 'entry'", (top,))
    other = db.execute("SELECT project_id FROM project WHERE customer_id = ? AND project_id <> ?",
                       (MOVING_CUSTOMER, project)).fetchone()[0]
    db.commit()
    db.close()
    shutil.copy(database, f"{home}/before-moving")
    return project, other, have


def move_run(probe, build, database, home, projects, lines, shots):
    """Chooses the project, selects its every entry and moves them to the customer's other
    project through Tools > Move Entries; the file is put back afterwards, and the bare
    reference moves them again."""
    launch = probe.measure(f"spawn {confined(f'{build}/tabrix')}", quiet=5000)
    pid = launch["pid"]
    lines.setdefault("project chosen", []).append(
        probe.measure(f'click "{VIEWER}" {SECOND_PROJECT[0]} {SECOND_PROJECT[1]}', quiet=1500))
    probe.measure(f'click "{VIEWER}" {ENTRY_ROW[0]} {ENTRY_ROW[1]}', quiet=800)
    probe.measure("key ctrl+a", quiet=800)
    probe.measure(f'click "{VIEWER}" {TOOLS_MENU[0]} {TOOLS_MENU[1]}', quiet=500)
    for key in ("Down", "Down", "Return"):
        probe.measure(f"key {key}", quiet=500)
    probe.measure("key Down", quiet=300)  # the first project offered
    if shots:
        probe.ask(f'shot "{shots}/10-move-entries.png"')
    lines.setdefault("move", []).append(probe.measure(f'click "Move Entries" {MOVE_BUTTON[0]} {MOVE_BUTTON[1]}',
                                                      quiet=1500))
    if shots:
        probe.ask(f'shot "{shots}/11-moved.png"')
    quit_application(pid)
    db = sqlite3.connect(database)
    left = db.execute("SELECT count(*) FROM entry WHERE project_id = ?", (projects[0],)).fetchone()[0]
    db.close()
    lines.setdefault("entries left", []).append({"left": left})
    shutil.copy(f"{home}/before-moving", database)
    out = subprocess.run(CONFINED + [f"{build}/bench/waits_bare", database, "move", str(projects[0]), str(projects[1])],
                         capture_output=True, text=True, check=True, env=probe.env)
    lines.setdefault("bare move", []).append(json.loads(out.stdout))
    shutil.copy(f"{home}/before-moving", database)


def chosen_launch_runs(probe, build, database, home, runs, lines, shots):
    """The launch of a business whose moves' project was chosen before the last quit: the viewer
    opens on that project's entries. Pinged from the spawn for 30 s, through the viewer's draw,
    the entries listed, and the opening copy and its check beside the window."""
    launch = probe.measure(f"spawn {confined(f'{build}/tabrix')}", quiet=5000)
    probe.measure(f'click "{VIEWER}" {SECOND_PROJECT[0]} {SECOND_PROJECT[1]}', quiet=1500)
    quit_application(launch["pid"])
    for _ in range(runs):
        launch = probe.measure(f"spawn {confined(f'{build}/tabrix')}", quiet=600000, timeout=30000)
        lines.setdefault("chosen launch", []).append(launch)
        if shots:
            os.makedirs(shots, exist_ok=True)
            probe.ask(f'shot "{shots}/chosen-launch.png"')
        quit_application(launch["pid"])
    shutil.copy(f"{home}/before-moving", database)


def export_run(probe, build, database, home, lines, shots):
    """File > Export..., tab-delimited with the window's defaults, Export, and Return in the
    save dialog on the name it proposes: timed from the Return to the window closed with the
    file written. The reference writes the same business as SQL text with sqlite3's .dump."""
    def shot(name):
        if shots:
            probe.ask(f'shot "{shots}/{name}.png"')

    launch = probe.measure(f"spawn {confined(f'{build}/tabrix')}", quiet=5000)
    pid = launch["pid"]
    probe.measure(f'click "{VIEWER}" {FILE_MENU[0]} {FILE_MENU[1]}', quiet=500)
    shot("12-file-menu")
    probe.measure(f'click "{VIEWER}" {EXPORT_ITEM[0]} {EXPORT_ITEM[1]}', quiet=1000)
    shot("13-export-window")
    probe.measure(f'click "Export" {EXPORT_BUTTON[0]} {EXPORT_BUTTON[1]}', quiet=1000)
    shot("14-save-dialog")
    lines.setdefault("export", []).append(probe.measure("key Return", quiet=2000))
    shot("15-exported")
    quit_application(pid)
    written = [os.path.join(folder, name) for folder, _, names in os.walk(f"{home}/home") for name in names
               if name.startswith("Tabrix Export")]
    lines.setdefault("export file", []).append({"bytes": sum(os.path.getsize(f) for f in written)})
    for f in written:
        os.remove(f)
    started = time.monotonic()
    with open(f"{home}/dump.sql", "w") as out:
        subprocess.run(CONFINED + ["sqlite3", database, ".dump"], stdout=out, check=True)
    lines.setdefault("bare export", []).append({"ms": (time.monotonic() - started) * 1000})
    os.remove(f"{home}/dump.sql")


def export_quit_run(probe, build, home, how, lines, shots):
    """File > Export... as export_run times it, ended 2 s after the Return by Ctrl+Q (typed into
    the Export window, which has the focus) or SIGTERM: timed to the application gone. No
    export file may be left, whole or part."""
    name, action, _ = how
    launch = probe.measure(f"spawn {confined(f'{build}/tabrix')}", quiet=5000)
    probe.measure(f'click "{VIEWER}" {FILE_MENU[0]} {FILE_MENU[1]}', quiet=500)
    probe.measure(f'click "{VIEWER}" {EXPORT_ITEM[0]} {EXPORT_ITEM[1]}', quiet=1000)
    probe.measure(f'click "Export" {EXPORT_BUTTON[0]} {EXPORT_BUTTON[1]}', quiet=1000)
    probe.measure("key Return", quiet=600000, timeout=2000)
    if shots:
        probe.ask(f'shot "{shots}/16-export-quit-{action.split()[-1]}.png"')
    result = probe.measure(action, quiet=3000, timeout=60000)
    result["ms"] = result["exited_ms"]
    if result["exited_ms"] < 0:
        quit_application(launch["pid"])
    written = [os.path.join(folder, file) for folder, _, files in os.walk(f"{home}/home") for file in files
               if "Export" in file]
    result["left"] = len(written)
    for f in written:
        os.remove(f)
    print(f"export, quit 2 s in, {name}: {result['ms']:.0f} ms, unanswered {result['unanswered_ms']:.0f} ms, "
          f"{len(written)} files left", file=sys.stderr)
    lines.setdefault(f"export quit {name}", []).append(result)


# The moments of a start at which the quit comes: seconds after the launch, after the viewer is
# drawn (the opening copy and its check then run beside it), and once the copies are done.
QUIT_MOMENTS = (("1 s after the launch", None, 1.0), ("2 s after the viewer is drawn", 100, 2.0),
                ("idle, 30 s after the launch", 100, 30.0), ("a box up, typed into the viewer behind it", 100, 2.0))
BOX_MOMENT = QUIT_MOMENTS[-1][0]
KEPT_TABLES = (
    "CREATE TABLE IF NOT EXISTS tabrix_run_invoice (invoice_id INTEGER PRIMARY KEY, way TEXT NOT NULL, "
    "payment_entry_id INTEGER NOT NULL DEFAULT 0, project_id INTEGER NOT NULL DEFAULT 0, "
    "status_before TEXT NOT NULL DEFAULT '', customer_name TEXT NOT NULL DEFAULT '', state TEXT NOT NULL, "
    "reason TEXT NOT NULL DEFAULT '', identity TEXT NOT NULL DEFAULT '')",
    "CREATE TABLE IF NOT EXISTS tabrix_run_note (note_id INTEGER PRIMARY KEY, text TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS tabrix_unshown_message (message_id INTEGER PRIMARY KEY, kind TEXT NOT NULL, "
    "text TEXT NOT NULL)")


def keep_notice(database):
    """A notice the last run kept for the next start: its box comes up over the viewer."""
    db = sqlite3.connect(database)
    for table in KEPT_TABLES:
        db.execute(table)
    db.execute("DELETE FROM tabrix_unshown_message")
    db.execute("INSERT INTO tabrix_unshown_message(kind, text) VALUES('NOTICE', 'A notice kept for this start')")
    db.commit()
    db.close()


def start_quit_run(probe, build, database, moment, how, lines):
    """The application quit by Ctrl+Q (typed into the window in front, or with a box up into the
    viewer behind it) or SIGTERM at a moment of its start: timed from the key or signal to the
    application gone."""
    title, quiet, wait = moment
    name, action, _ = how
    if title == BOX_MOMENT:
        keep_notice(database)
        if action == "key ctrl+q":
            action = f'focus-key "{VIEWER}" ctrl+q'
    if quiet is None:
        launch = probe.measure(f"spawn {confined(f'{build}/tabrix')}", quiet=600000, timeout=int(wait * 1000))
    elif wait >= 10:
        # Pinged all the while: the opening copy and its check run in these seconds.
        launch = probe.measure(f"spawn {confined(f'{build}/tabrix')}", quiet=600000, timeout=int(wait * 1000))
        lines.setdefault("start pinged", []).append(launch)
    else:
        launch = probe.measure(f"spawn {confined(f'{build}/tabrix')}", quiet=quiet, timeout=60000)
        time.sleep(wait)
    # At the largest sizes the viewer may not stand on the screen yet: typed into it once it does.
    for attempt in range(40):
        try:
            result = probe.measure(action, quiet=600000, timeout=60000)
            break
        except RuntimeError:
            if attempt == 39 or not action.startswith("focus-key"):
                raise
            time.sleep(0.25)
    result["ms"] = result["exited_ms"]
    if result["exited_ms"] < 0:
        quit_application(launch["pid"])
    print(f"quit {title}, {name}: {result['ms']:.0f} ms, unanswered {result['unanswered_ms']:.0f} ms", file=sys.stderr)
    if title == BOX_MOMENT:
        # A quit closes the box as unread: it would come up at every start after.
        db = sqlite3.connect(database)
        db.execute("DELETE FROM tabrix_unshown_message")
        db.commit()
        db.close()
    lines.setdefault(f"quit {title} {name}", []).append(result)


# Two pictures of the screen that differ in fewer pixels than this show the same menu and item:
# a text cursor blinks in about 20 pixels, a chosen item's band covers thousands.
SAME_SCREEN_PIXELS = 200


def open_menu(probe, menu):
    """The viewer's first menu opened by a click, then Right to the menu-th after it: its first
    item a person can choose is active (a click opens a menu with none, Down makes it so)."""
    probe.measure(f'click "{VIEWER}" {FILE_MENU[0]} {FILE_MENU[1]}', quiet=400)
    probe.measure("key Down", quiet=300)
    for _ in range(menu):
        probe.measure("key Right", quiet=300)


def menu_walk(probe, build, home):
    """The viewer's menus and the items a person can choose in each, found by walking the menu bar
    with the keyboard: a click opens the first menu, Right goes to the next one and Down to the
    next item (the toolkit passes over separators and disabled items). A menu or an item is new
    until the screen looks as it did at the first one: the walk has come round. Returns the
    count of items of each menu."""
    folder = f"{home}/menu-walk"
    os.makedirs(folder, exist_ok=True)

    def shot(name):
        path = f"{folder}/{name}.png"
        probe.ask(f'shot "{path}"')
        return path

    def same(first, second):
        pixels = probe.ask(f'differs "{first}" "{second}"')["pixels"]
        return 0 <= pixels < SAME_SCREEN_PIXELS

    launch = probe.measure(f"spawn {confined(f'{build}/tabrix')}", quiet=3000)
    open_menu(probe, 0)
    first = shot("menu-0")
    menus = 1
    while menus < 30:
        probe.measure("key Right", quiet=300)
        if same(shot(f"menu-{menus}"), first):
            break
        menus += 1
    counts = []
    for menu in range(menus):
        probe.measure("key Escape", quiet=300)
        probe.measure("key Escape", quiet=300)
        open_menu(probe, menu)
        first_item = shot(f"menu-{menu}-item-1")
        items = 1
        while items < 40:
            probe.measure("key Down", quiet=300)
            if same(shot(f"menu-{menu}-item-{items + 1}"), first_item):
                break
            items += 1
        counts.append(items)
    quit_application(launch["pid"])
    print(f"menu walk: {menus} menus, items {counts}", file=sys.stderr)
    return counts


def menu_quit_run(probe, build, menu, item, how, lines, further=False):
    """The item-th item of the menu-th menu chosen by the keyboard 3 s after the launch, then,
    1.5 s later, the application quit by Ctrl+Q typed where the keyboard is (the window or box
    the item opened) or by SIGTERM: timed from the key or signal to the application gone.
    further: one step on, Return typed into the window the item opened (its default button, or
    what the field in front does with it) 1.5 s before the quit; an item that opens no window
    has no step further and is not run again."""
    name, action, _ = how
    launch = probe.measure(f"spawn {confined(f'{build}/tabrix')}", quiet=3000)
    open_menu(probe, menu)
    for _ in range(item - 1):
        probe.measure("key Down", quiet=200)
    chosen = probe.measure("key Return", quiet=1500, timeout=20000)
    opened = [t for t in chosen["opened"] if t and t != VIEWER]
    state = f"menu {menu + 1}, item {item} ({', '.join(opened) if opened else 'no new window'})"
    if further:
        if chosen["exited_ms"] >= 0:
            return
        if not opened:
            quit_application(launch["pid"])
            return
        pressed = probe.measure("key Return", quiet=1500, timeout=20000)
        then = [t for t in pressed["opened"] if t and t != VIEWER]
        state += f", Return ({', '.join(then) if then else 'no new window'})"
        chosen = pressed
    if chosen["exited_ms"] >= 0:
        lines.setdefault(f"menu quit {state}", []).append({"ms": chosen["exited_ms"], "ended_by_item": True, "how": name})
        return
    result = probe.measure(action, quiet=600000, timeout=15000)
    result["how"] = name
    if result["exited_ms"] < 0:
        quit_application(launch["pid"])
    print(f"quit in {state}, {name}: {result['exited_ms']:.0f} ms", file=sys.stderr)
    lines.setdefault(f"menu quit {state}", []).append(result)


TOTAL_RECEIVED = """SELECT customer.customer_id AS custnbr, customer.customer_name AS custname,
    SUM(payment_rcvd_amt) AS fldCurTotalRcvd FROM customer, entry
    WHERE customer.customer_id = entry.customer_id AND entry.payment_rcvd_flg = 'Y'
    GROUP BY customer.customer_id, customer.customer_name ORDER BY customer.customer_name"""


BARE_RECEIVED = f"""
import json, sqlite3, sys, time
db = sqlite3.connect(sys.argv[1])
started = time.monotonic()
rows = db.execute(\"\"\"{TOTAL_RECEIVED}\"\"\").fetchall()
print(json.dumps({{"ms": (time.monotonic() - started) * 1000, "rows": len(rows)}}))
"""


def copy_part(database, backup):
    """The file a copy of the business to its backup writes before it is checked and renamed."""
    return os.path.join(os.path.dirname(database), f".{os.path.basename(database)}{backup}.part")


def wait_for(condition, seconds, every=0.05):
    """Polls until condition holds or the seconds are over; whether it held."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(every)
    return condition()


def opening_copy_done(database, since):
    """The opening copy of a start at since is made: its backup renamed into place, no part left."""
    before = database + ".before"
    return (not os.path.exists(copy_part(database, ".before")) and os.path.exists(before)
            and os.path.getmtime(before) >= since)


def edit_customer(probe, bounded=False, besides="", quick=False):
    """The first customer chosen in the viewer and Return in the list: Edit Customer opens.
    bounded: a copy keeps the application busy, so no wait ends in quiet; each is cut short.
    besides: the measures leave out that work (the copy's thread, BESIDES_COPY); quick: their
    quiet is short, so the window opens within a few seconds of the call.
    Just after a launch the viewer may not stand on the screen yet, nor hold its rows: clicked
    once it does, and again while Return opens nothing."""
    for choice in range(5 if bounded or besides else 1):
        for attempt in range(80):
            try:
                probe.measure(f'{besides}click "{VIEWER}" {FIRST_ROW[0] + 20} {FIRST_ROW[1] + 6}', quiet=300 if quick else 1000,
                              timeout=1500 if bounded else 600000)
                break
            except RuntimeError:
                if attempt == 79:
                    raise
                time.sleep(0.25)
        # Slowed to a third beside a copy, the window takes seconds to open.
        # Beside the copy the wait ends once the window is drawn (or ten seconds on).
        until = 'until "Edit Customer" ' if besides else ""
        opened = probe.measure(f"{besides}{until}key Return", quiet=300 if quick else 1500,
                               timeout=10000 if bounded or besides else 600000)
        if "Edit Customer" in opened["opened"]:
            return
    raise RuntimeError(f"Return in the customer list opened no Edit Customer window: {opened['opened']}")


def save_customer(probe, besides="", quiet=2000, bounded=False):
    """Return in the customer window (its default button, Save): timed from the Return to the
    viewer redrawn and the work behind it done (while a copy runs, the application is busy to its
    end: the wait is cut short and only the drawing tells, unless besides leaves the copy out)."""
    return probe.measure(f"{besides}key Return", quiet=quiet, timeout=8000 if bounded else 600000)


# The moments of a Save in Edit Customer: nothing else running (the opening copy made), while
# the opening copy reads the business, while the quiet minute's copy checks what it read (a save
# first changes the business, then a minute without input starts the copy), and while the
# opening copy checks what it read.
SAVE_MOMENTS = ("idle", "during the opening copy's reading", "during the quiet minute's copy",
                "during the opening copy's check")

# The application names the thread of a copy of the business so; the measures beside the opening
# copy leave its work out, or every wait would end with the copy (a minute at a million customers).
COPY_THREAD = "database copy"
BESIDES_COPY = f'besides "{COPY_THREAD}" '


def copy_state(pid, database, whole):
    """The opening copy as seen from outside: its threads in /proc (their run time; one in fsync or
    fdatasync is syncing) and its part beside the backup (reading while smaller than whole, the
    business's size as the copy began; checking once as large). phase: none, reading, syncing,
    checking, or between (a thread, no part: begun or ending)."""
    threads, ran_ns, syncing = 0, 0, False
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        tasks = []
    for tid in tasks:
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                if f.read().strip() != COPY_THREAD:
                    continue
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                ran_ns += int(f.read().split()[0])
            with open(f"/proc/{pid}/task/{tid}/syscall") as f:
                syncing = syncing or f.read().split()[0] in ("74", "75")  # fsync, fdatasync
            threads += 1
        except (OSError, IndexError, ValueError):
            continue  # ended meanwhile
    part = copy_part(database, ".before")
    try:
        size = os.path.getsize(part)
    except OSError:
        size = -1
    phase = ("none" if not threads else "syncing" if syncing else "reading" if 0 <= size < whole
             else "checking" if size >= whole else "between")
    return {"phase": phase, "part_mb": round(size / 2**20, 1) if size >= 0 else None, "ran_ms": round(ran_ns / 1e6)}


def opening_copy_save_run(probe, build, database, moment, lines):
    """A Save in Edit Customer while the opening copy reads the business or checks what it read.
    Every wait leaves the copy's thread out, so the Return that opens the window and the Save are
    typed while the copy runs; the copy's phase is read from /proc and its part before the Save
    and as it ends. The Save changes the name by a letter: the business holds it after the quit.
    Choosing the customer is a write the reading gives way to: the copy is begun again then, so
    for the reading the customer is chosen as soon as the viewer stands (its first reading is over
    a second or two later) and the window opened and the name typed within the new reading."""
    since = time.time()
    whole = os.path.getsize(database)
    db = sqlite3.connect(database)
    first, name = db.execute(
        "SELECT customer_id, customer_name FROM customer ORDER BY customer_name, customer_id LIMIT 1").fetchone()
    db.close()
    wanted = "reading" if moment == SAVE_MOMENTS[1] else "checking"
    quick = wanted == "reading"
    launch = probe.measure(f"{BESIDES_COPY}spawn {confined(f'{build}/tabrix')}", quiet=300 if quick else 1500)
    pid = launch["pid"]
    started = copy_state(pid, database, whole)
    edit_customer(probe, besides=BESIDES_COPY, quick=quick)
    probe.measure(f"{BESIDES_COPY}key End", quiet=200)
    probe.measure(f"{BESIDES_COPY}key z", quiet=200)
    # Into the reading by two pieces (or a quarter of a small business), so the Save does not
    # come as it ends; a copy made whole first is missed.
    into = min(8, whole / 2**20 / 4)
    wait_for(lambda: ((state := copy_state(pid, database, whole))["phase"] == wanted
                      and (wanted != "reading" or state["part_mb"] >= into))
             or opening_copy_done(database, since), 900, every=0.01)
    at = copy_state(pid, database, whole)
    result = save_customer(probe, BESIDES_COPY)
    after = copy_state(pid, database, whole)
    result.update(met=at["phase"] == wanted, at=at, after=after, launched=started)
    saved = time.monotonic()
    result["copied"] = wait_for(lambda: opening_copy_done(database, since), 900, every=0.1)
    result["copied_s"] = round(time.monotonic() - saved, 1)
    quit_application(pid)
    db = sqlite3.connect(database)
    (stored,) = db.execute("SELECT customer_name FROM customer WHERE customer_id = ?", (first,)).fetchone()
    db.close()
    result["stored"] = stored == name + "z"
    lines.setdefault(f"bare save {moment}", []).append(bare(build, database, "save", first))
    print(f"save {moment}: {result['drawn_ms']:.0f} ms to the viewer redrawn, {result['done_ms']:.0f} ms to its "
          f"work done, unanswered {result['unanswered_ms']:.0f} ms; the copy at the Return {at}, at the end {after}"
          f"; launch {started}; copied {result['copied']} {result['copied_s']} s after; stored {result['stored']}",
          file=sys.stderr)
    lines.setdefault(f"save {moment}", []).append(result)


def save_run(probe, build, database, moment, lines):
    if moment in (SAVE_MOMENTS[1], SAVE_MOMENTS[3]):
        opening_copy_save_run(probe, build, database, moment, lines)
        return
    since = time.time()
    launch = probe.measure(f"spawn {confined(f'{build}/tabrix')}", quiet=5000)
    pid = launch["pid"]
    wait_for(lambda: opening_copy_done(database, since), 300)
    quiet_copy = moment == SAVE_MOMENTS[2]
    if quiet_copy:
        edit_customer(probe)
        save_customer(probe)
        # Edit Customer stands open through the quiet minute: choosing the customer is input (and
        # a write the copy gives way to), so it comes before the copy, and the Save meets it.
        edit_customer(probe)
        part = copy_part(database, ".after")
        size = os.path.getsize(database)
        # The copy begins after a quiet minute; it has read the file once its part is as large.
        wait_for(lambda: os.path.exists(part) and os.path.getsize(part) >= size, 200, every=0.01)
    else:
        edit_customer(probe)
    # Whether the copy still ran as the save began: the save met it.
    met = not quiet_copy or wait_for(lambda: os.path.exists(copy_part(database, ".after")), 5, every=0.005)
    result = save_customer(probe, bounded=quiet_copy)
    result["met"] = met
    quit_application(pid)
    # Its reference writes the same customer's row back bare, once the application is gone.
    first = sqlite3.connect(database).execute(
        "SELECT customer_id FROM customer ORDER BY customer_name, customer_id LIMIT 1").fetchone()[0]
    lines.setdefault(f"bare save {moment}", []).append(bare(build, database, "save", first))
    print(f"save {moment}: {result['done_ms']:.0f} ms, unanswered {result['unanswered_ms']:.0f} ms"
          f"{'' if met else ' (the copy was over before the save)'}", file=sys.stderr)
    lines.setdefault(f"save {moment}", []).append(result)


def generate_after_round_run(probe, build, database, round_first, lines):
    """Generate Invoices opened (Ctrl+G) and cancelled, with or without a viewer opened and the
    older one closed just before (the issue: a closed window's memory given back held the next
    window)."""
    launch = probe.measure(f"spawn {confined(f'{build}/tabrix')}", quiet=5000)
    pid = launch["pid"]
    name = "after a viewer round" if round_first else "without a viewer round"
    if round_first:
        probe.measure(f'focus-key "{VIEWER}" ctrl+n', quiet=1500)
        probe.measure(f'focus-key "{VIEWER}" ctrl+w', quiet=1500)
    lines.setdefault(f"generate {name}", []).append(probe.measure(f'focus-key "{VIEWER}" ctrl+g'))
    lines.setdefault(f"generate cancel {name}", []).append(
        probe.measure(f'click "Generate Invoices" {GENERATE_CANCEL[0]} {GENERATE_CANCEL[1]}', quiet=1500))
    quit_application(pid)
    lines.setdefault(f"bare generate {name}", []).append(bare(build, database, "generate"))


# States a quit comes in besides those of the start (QUIT_MOMENTS) and the export's: a search
# reading its rows, the quiet minute's copy checking what it read, a report making its pages.
STATE_QUITS = ("during a search", "during the quiet minute's copy", "during a report to the screen")


def state_quit_run(probe, build, database, state, how, lines):
    since = time.time()
    name, action, _ = how
    launch = probe.measure(f"spawn {confined(f'{build}/tabrix')}", quiet=5000)
    pid = launch["pid"]
    if state == STATE_QUITS[0]:
        probe.measure(f'ink "{VIEWER}" {" ".join(map(str, FIRST_ROW))} key a', quiet=100, timeout=300)
    elif state == STATE_QUITS[1]:
        wait_for(lambda: opening_copy_done(database, since), 300)
        edit_customer(probe)
        save_customer(probe)
        part = copy_part(database, ".after")
        size = os.path.getsize(database)
        wait_for(lambda: os.path.exists(part) and os.path.getsize(part) >= size, 200, every=0.01)
    else:
        probe.measure(f'click "{VIEWER}" {REPORT_ICON[0]} {REPORT_ICON[1]}')
        probe.measure(f'click "Print" {REPORT_RUN[0]} {REPORT_RUN[1]}', quiet=100, timeout=1000)
    if action == "key ctrl+q":
        action = f'focus-key "{VIEWER}" ctrl+q' if state != STATE_QUITS[2] else action
    result = probe.measure(action, quiet=600000, timeout=60000)
    result["ms"] = result["exited_ms"]
    if result["exited_ms"] < 0:
        quit_application(pid)
    print(f"quit {state}, {name}: {result['ms']:.0f} ms, unanswered {result['unanswered_ms']:.0f} ms", file=sys.stderr)
    lines.setdefault(f"quit {state} {name}", []).append(result)


def saves_report(size, lines, load, row):
    """The lines of the saves, the Generate Invoices rounds and the quits from further states."""
    for moment in SAVE_MOMENTS:
        if (saved := lines.get(f"save {moment}")):
            missed = sum(1 for r in saved if not r["met"])
            note = f" ({missed} of {len(saved)} saves came after the copy)" if missed else ""
            if "at" in saved[0]:
                # Beside the opening copy: the phase each Save met, and the copy's end.
                phases = ", ".join(f"{r['at']['phase']} → {r['after']['phase']}" for r in saved)
                copied = sum(1 for r in saved if r["copied"])
                stored = sum(1 for r in saved if r["stored"])
                row(f"Save in Edit Customer, the name changed, {moment} → viewer redrawn (met: {phases}; "
                    f"{missed} missed; copy made {copied} of {len(saved)}; saved name stored {stored} of {len(saved)})",
                    [r["drawn_ms"] for r in saved], [r["unanswered_ms"] for r in saved],
                    [b["ms"] for b in lines[f"bare save {moment}"]])
                row(f"Save in Edit Customer, the name changed, {moment} → the window's work done",
                    [r["done_ms"] for r in saved], [r["unanswered_ms"] for r in saved], [])
                continue
            row(f"Save in Edit Customer, nothing changed, {moment} → viewer redrawn{note}",
                [r["drawn_ms"] for r in saved], [r["unanswered_ms"] for r in saved],
                [b["ms"] for b in lines[f"bare save {moment}"]])
            if moment == SAVE_MOMENTS[0]:
                row(f"Save in Edit Customer, nothing changed, {moment} → the work behind it done",
                    [r["done_ms"] for r in saved], [r["unanswered_ms"] for r in saved],
                    [b["ms"] for b in lines[f"bare save {moment}"]],
                    f"{max(r['rss_after_mb'] - r['rss_before_mb'] for r in saved):+.0f} MB")
    for name in ("without a viewer round", "after a viewer round"):
        if (opened := lines.get(f"generate {name}")):
            row(f"Generate Invoices opening, {name}", [r["drawn_ms"] for r in opened],
                [r["unanswered_ms"] for r in opened], [b["ms"] for b in lines[f"bare generate {name}"]],
                f"{max(r['rss_after_mb'] - r['rss_before_mb'] for r in opened):+.0f} MB")
            cancelled = lines[f"generate cancel {name}"]
            row(f"Generate Invoices Cancel, {name} → closed, the work behind it done",
                [r["done_ms"] for r in cancelled], [r["unanswered_ms"] for r in cancelled], [])
    for state in STATE_QUITS:
        for name, _, _ in CANCELS[1:]:
            if (quits := lines.get(f"quit {state} {name}")):
                row(f"{name} {state} → application gone", [r["ms"] for r in quits],
                    [r["unanswered_ms"] for r in quits], [])


def paying_business(database):
    """One entry in ten becomes a payment received: 200,000 payments at 100,000 customers."""
    db = sqlite3.connect(database)
    db.execute("UPDATE entry SET payment_rcvd_flg = 'Y', payment_rcvd_amt = abs(final_total) WHERE entry_id % 10 = 0")
    payments = db.execute("SELECT count(*) FROM entry WHERE payment_rcvd_flg = 'Y'").fetchone()[0]
    db.commit()
    db.close()
    return payments


def received_run(probe, build, database, lines, shots):
    """The report window, Total Received chosen (its thumbnail made), then to the screen: timed
    to the first page drawn and to every page made. Its reference is the report's statement
    read whole by Python's sqlite3."""
    launch = probe.measure(f"spawn {confined(f'{build}/tabrix')}", quiet=5000)
    pid = launch["pid"]
    probe.measure(f'click "{VIEWER}" {REPORT_ICON[0]} {REPORT_ICON[1]}', quiet=1500)
    lines.setdefault("received chosen", []).append(
        probe.measure(f'click "Print" {TOTAL_RECEIVED_ROW[0]} {TOTAL_RECEIVED_ROW[1]}', quiet=2000))
    if shots:
        probe.ask(f'shot "{shots}/16-total-received.png"')
    lines.setdefault("received preview", []).append(
        probe.measure(f'click "Print" {REPORT_RUN[0]} {REPORT_RUN[1]}', quiet=2000))
    if shots:
        probe.ask(f'shot "{shots}/17-total-received-preview.png"')
    quit_application(pid)
    out = subprocess.run(CONFINED + [sys.executable, "-c", BARE_RECEIVED, database], capture_output=True, text=True,
                         check=True)
    lines.setdefault("bare received", []).append(json.loads(out.stdout))


def spread(values):
    values = sorted(values)
    return values[0], statistics.median(values), values[-1]


def fmt(values, unit="ms"):
    low, mid, high = spread(values)
    return f"{low:,.0f} / {mid:,.0f} / {high:,.0f} {unit}"


def report(size, lines, load):
    rows = []

    def row(wait, app, unanswered, bare_values, memory=""):
        ratio = ""
        if bare_values:
            ratio = f"{statistics.median(app) / statistics.median(bare_values):.1f}×"
        answered = f"{max(unanswered):,.0f} ms" if unanswered else "—"
        rows.append(f"| {wait} | {size:,} | {fmt(app)} | {answered} | "
                    f"{fmt(bare_values) if bare_values else '—'} | {ratio} | {memory} | {load} |")

    if (pinged := lines.get("start pinged")):
        row(f"launch → {QUIT_MOMENTS[2][2]:.0f} s pinged (the opening copy and its check)",
            [r["drawn_ms"] for r in pinged], [r["unanswered_ms"] for r in pinged], [])
    for moment in QUIT_MOMENTS:
        for name, _, _ in CANCELS[1:]:
            if (quits := lines.get(f"quit {moment[0]} {name}")):
                row(f"{name} {moment[0]} → application gone", [r["ms"] for r in quits],
                    [r["unanswered_ms"] for r in quits], [])
    for line in [l for l in lines if l.startswith("menu quit ")]:
        results = lines[line]
        state = line[len("menu quit "):]
        if all(r.get("ended_by_item") for r in results):
            rows.append(f"| {state}: the item itself ends the application (Return → application gone) | {size:,} | "
                        f"{fmt([r['ms'] for r in results])} | — | — |  |  | {load} |")
            continue
        for name, _, _ in CANCELS[1:]:
            ended = [r for r in results if r["how"] == name]
            if ended:
                times = [r["exited_ms"] for r in ended]
                shown = fmt(times) if min(times) >= 0 else "still running 15 s later"
                rows.append(f"| {state}: {name} → application gone | {size:,} | {shown} | "
                            f"{max(r['unanswered_ms'] for r in ended):,.0f} ms | — |  |  | {load} |")
    saves_report(size, lines, load, row)
    if "launch" in lines:  # the viewer's own waits, unless only the move was asked for
        launch = lines["launch"]
        # Pinged from its first window on (see waits_probe.cpp).
        row("launch → viewer drawn", [r["drawn_ms"] for r in launch], [r["unanswered_ms"] for r in launch],
            [b["drawn_ms"] for b in lines["bare launch"]], f"{max(r['rss_after_mb'] for r in launch):.0f} MB")
        search = lines["search"]
        row('search "a" → first rows drawn', [r["ink_ms"] for r in search], [r["unanswered_ms"] for r in search], [])
        row('search "a" → whole list read', [r["done_ms"] for r in search], [r["unanswered_ms"] for r in search],
            [b["ms"] for b in lines["bare search"]],
            f"peak {max(r['rss_peak_mb'] for r in search):.0f} MB")
        kept = [c["rss_after_mb"] - s["rss_before_mb"] for s, c in zip(search, lines["clear"])]
        rows.append(f"| memory after the search is cleared | {size:,} | {min(kept):+.0f} / {statistics.median(kept):+.0f} / "
                    f"{max(kept):+.0f} MB kept | | | | before {statistics.median(r['rss_before_mb'] for r in search):.0f} MB | {load} |")
        sort = lines["sort"]
        row("Rank heading click → list drawn in order", [r["drawn_ms"] for r in sort], [r["unanswered_ms"] for r in sort], [])
        by_result = lines["sort result"]
        # Its reference sorts the same texts ignoring case, read beforehand: the sort alone.
        row("Result heading click → list drawn in order", [r["drawn_ms"] for r in by_result],
            [r["unanswered_ms"] for r in by_result], [b["ms"] for b in lines["bare sort result"]],
            f"peak +{max(r['rss_peak_mb'] - r['rss_before_mb'] for r in by_result):.0f} MB")
        generate = lines["generate"]
        row("Generate Invoices opening", [r["drawn_ms"] for r in generate], [r["unanswered_ms"] for r in generate],
            [b["ms"] for b in lines["bare generate"]],
            f"{max(r['rss_after_mb'] - r['rss_before_mb'] for r in generate):+.0f} MB "
            f"(peak {max(r['rss_peak_mb'] - r['rss_before_mb'] for r in generate):+.0f} MB)")
        moved = lines["move all"]
        row('"move all >"', [r["drawn_ms"] for r in moved], [r["unanswered_ms"] for r in moved], [])
        rep = lines["report"]
        row("Report window open with its thumbnail", [r["drawn_ms"] for r in rep], [r["unanswered_ms"] for r in rep],
            [b["ms"] for b in lines["bare report"]], f"+{max(r['rss_after_mb'] - r['rss_before_mb'] for r in rep):.0f} MB")
        if (found := lines.get("find")):
            row('Find Invoice, Customer ID "C" → invoices listed', [r["done_ms"] for r in found],
                [r["unanswered_ms"] for r in found], [b["ms"] for b in lines["bare find"]])
        if (missed := lines.get("find not opened")):
            rows.append(f"| Find Invoice: Ctrl+I opened no window in {len(missed)} run(s) | {size:,} | — | — | — |  |  | {load} |")
    if "viewer opened" in lines:
        opened, closed = lines["viewer opened"], lines["viewer closed"]
        base = lines["rounds before"][0]["rss_after_mb"]
        # Its reference is the bare window listing the same customers, from its own start.
        row(f"New Viewer Window (Ctrl+N) → second viewer drawn ({len(opened)} rounds)",
            [r["drawn_ms"] for r in opened], [r["unanswered_ms"] for r in opened],
            [b["drawn_ms"] for b in lines.get("bare launch", [])],
            f"+{statistics.median(r['rss_after_mb'] - r['rss_before_mb'] for r in opened):.0f} MB (median)")
        kept = [r["rss_after_mb"] - base for r in closed]
        row("Close Window (Ctrl+W) → the older viewer closed, the work behind it done", [r["done_ms"] for r in closed],
            [r["unanswered_ms"] for r in closed], [],
            f"after each close beside before the first: {min(kept):+.0f} / {statistics.median(kept):+.0f} / "
            f"{max(kept):+.0f} MB (before {base:.0f} MB; from the first close to the last {kept[-1] - kept[0]:+.0f} MB)")
    if (done := lines.get("report round")):
        base = lines["report rounds before"][0]["rss_after_mb"]
        kept = [r["rss_after_mb"] - base for r in done]
        rows.append(f"| {len(done)} rounds of the report and its preview, a new viewer and the older closed: resident "
                    f"after each round beside after the launch | {size:,} | round 1 {kept[0]:+.1f}, round "
                    f"{min(10, len(kept))} {kept[min(10, len(kept)) - 1]:+.1f}, round {len(kept)} {kept[-1]:+.1f} MB | "
                    f"— | — |  | {growth_per_round(kept, 10):+.3f} MB a round after round 10 (before {base:.0f} MB) | "
                    f"{load} |")
    if "move" in lines:
        entries = lines["moved entries"][0]["entries"]
        chosen = lines["project chosen"]
        row(f"project of {entries:,} entries chosen → its entries listed", [r["drawn_ms"] for r in chosen],
            [r["unanswered_ms"] for r in chosen], [],
            f"+{max(r['rss_after_mb'] - r['rss_before_mb'] for r in chosen):.0f} MB")
        moved = lines["move"]
        row(f"Move Entries, {entries:,} entries → viewer redrawn", [r["drawn_ms"] for r in moved],
            [r["unanswered_ms"] for r in moved], [b["ms"] for b in lines["bare move"]])
    if (launched := lines.get("chosen launch")):
        entries = lines["moved entries"][0]["entries"]
        row(f"launch, a project of {entries:,} entries chosen at the last quit → viewer drawn, then pinged to 30 s "
            "(the opening copy and its check run then)", [r["drawn_ms"] for r in launched],
            [r["unanswered_ms"] for r in launched], [])
    if "export" in lines:
        exported = lines["export"]
        size_mb = statistics.median(r["bytes"] for r in lines["export file"]) / 1e6
        row(f"File > Export, tab-delimited → window closed, file written ({size_mb:,.1f} MB)",
            [r["done_ms"] for r in exported], [r["unanswered_ms"] for r in exported],
            [b["ms"] for b in lines["bare export"]])
        for name, _, _ in CANCELS[1:]:
            ended = lines.get(f"export quit {name}", [])
            if ended:
                left = sum(r["left"] for r in ended)
                row(f"{name} 2 s into File > Export → application gone ({left} export files left)",
                    [r["ms"] for r in ended], [r["unanswered_ms"] for r in ended], [])
    if "received chosen" in lines:
        payments = lines["payments"][0]["payments"]
        chosen = lines["received chosen"]
        row(f"Total Received chosen → thumbnail drawn ({payments:,} payments)", [r["drawn_ms"] for r in chosen],
            [r["unanswered_ms"] for r in chosen], [b["ms"] for b in lines["bare received"]])
        shown = lines["received preview"]
        row("Total Received to the screen → first page drawn", [r["first_drawn_ms"].get("Preview", -1) for r in shown],
            [r["unanswered_ms"] for r in shown], [b["ms"] for b in lines["bare received"]])
        row("Total Received to the screen → every page made", [r["done_ms"] for r in shown],
            [r["unanswered_ms"] for r in shown], [])
    if "report preview" in lines:  # timed with the viewer's own waits
        shown = lines["report preview"]
        # No reference here draws the report's pages: these lines have none, and claim no ratio.
        row("Accounts Receivable to the screen → first page drawn", [r["first_drawn_ms"].get("Preview", -1) for r in shown],
            [r["unanswered_ms"] for r in shown], [])
        kept = [c["rss_after_mb"] - s["rss_before_mb"] for s, c in zip(shown, lines["report preview closed"])]
        row("Accounts Receivable to the screen → every page made", [r["done_ms"] for r in shown],
            [r["unanswered_ms"] for r in shown], [],
            f"+{max(r['rss_after_mb'] - r['rss_before_mb'] for r in shown):.0f} MB open, {max(kept):+.0f} MB after closing")
        closed = lines["report preview closed"]
        row("Accounts Receivable preview closed → the work behind it done", [r["done_ms"] for r in closed],
            [r["unanswered_ms"] for r in closed], [])
    return rows


def mail_report(count, lines, load):
    run = lines["mail"]
    bare_values = [b["ms"] for b in lines["bare mail"]]
    app = [r["done_ms"] for r in run]
    pdf = statistics.median(b["pdf_ms"] for b in lines["bare mail"])
    smtp = statistics.median(b["smtp_ms"] for b in lines["bare mail"])
    return [f"| e-mail run → window closed, every invoice sent ({statistics.median(r['invoices'] for r in run):.0f} invoices) | {count:,} | "
            f"{fmt(app)} | {max(r['unanswered_ms'] for r in run):,.0f} ms | {fmt(bare_values)} (pages {pdf:,.0f} ms + "
            f"smtplib {smtp:,.0f} ms) | {statistics.median(app) / statistics.median(bare_values):.1f}× | "
            f"+{max(r['rss_after_mb'] - r['rss_before_mb'] for r in run):.0f} MB (before the first message "
            f"+{max(r['first_message_mb'] for r in run):.0f} MB, peak +{max(r['rss_peak_mb'] - r['rss_before_mb'] for r in run):.0f} MB) | {load} |"]


def faults(lines):
    """What makes a run's figures meaningless: a wait that drew nothing or never ended, a window
    that did not open, or pings the application never answered."""
    found = []
    for line, results in lines.items():
        for r in results:
            # An ended run's rows are judged by their books below, a quit by whether it ended.
            if "drawn_ms" not in r or "sent" in r or line.startswith("menu quit "):
                continue
            if r["drawn_ms"] < 0 or r["timed_out"]:
                found.append(f"{line}: nothing drawn or no end ({r})")
            if line not in ("launch", "bare launch") and r["pings"] == 0:
                found.append(f"{line}: the application was never pinged ({r})")
    for line, title in (("generate", "Generate Invoices"), ("report", "Print"), ("report preview", "Preview"),
                        ("received preview", "Preview")):
        if any(title not in r["opened"] for r in lines.get(line, [])):
            found.append(f"{line}: the window \"{title}\" did not open")
    for app, bare_run in zip(lines.get("mail", []), lines.get("bare mail", [])):
        if app["invoices"] == 0 or app["invoices"] != bare_run["invoices"]:
            found.append(f"mail: the run stored {app['invoices']} invoices, the reference drew {bare_run['invoices']}")
    for line, results in lines.items():
        for r in results:
            # A run ended early holds in the books exactly the invoices that went out.
            if "sent" in r and r["invoices"] != r["sent"]:
                found.append(f"{line}: the books hold {r['invoices']} invoices, {r['sent']} went out")
            if (r.get("quits") or (line.startswith("menu quit ") and not r.get("ended_by_item"))) and r["exited_ms"] < 0:
                found.append(f"{line}: the application did not quit")
    for moment in (SAVE_MOMENTS[1], SAVE_MOMENTS[3]):
        for r in lines.get(f"save {moment}", []):
            if not r["copied"] or not r["stored"]:
                found.append(f"save {moment}: the copy made {r['copied']}, the saved name stored {r['stored']}")
    if any(r["bytes"] == 0 for r in lines.get("export file", [])):
        found.append("export: no file was written")
    if any(r["left"] != 0 for r in lines.get("entries left", [])):
        found.append(f"move: entries stayed in the project they were moved from ({lines['entries left']})")
    if any(r["ink_ms"] < 0 for r in lines.get("search", [])):
        found.append("search: no row was drawn where the first row belongs")
    return found


def new_home():
    home = tempfile.mkdtemp(prefix="tabrix-waits-")
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": f"{home}/home",
           "XDG_DATA_HOME": f"{home}/data", "XDG_CONFIG_HOME": f"{home}/config",
           "XDG_CACHE_HOME": f"{home}/cache", "XDG_RUNTIME_DIR": f"{home}/run",
           "QT_QPA_PLATFORM": "xcb", "LC_ALL": "C.UTF-8", "LANG": "C.UTF-8", "TZ": "UTC"}
    for folder in ("home", "data", "config", "cache", "run"):
        os.makedirs(f"{home}/{folder}", mode=0o700)
    return home, env


PREVIEW_NEXT = (142, 470)       # the preview window at its first size: Next


def slow_disk_phase(build, args):
    """The invoice preview on a disk that takes that long a write or sync, as a network or USB
    home can: the slow disk library (tests/support/SlowDisk.cpp, preloaded) holds every write to
    the cache folder, where the preview keeps its pages. Preview to the pages shown, then the
    preview pinged for 20 s while the rest of its pages are made and put away, then Next five
    times, each to its page drawn."""
    library = f"{build}/tests/support/libtabrix_slow_disk.so"
    program = os.path.abspath(args.tabrix) if args.tabrix else f"{build}/tabrix"
    rows = args.slow_disk_rows
    table = []
    for ms in [int(m) for m in args.slow_disk.split(",")]:
        home, env = new_home()
        server = start_xvfb(env)
        try:
            database = preview_business(build, home, env, rows)
            shutil.copy(f"{home}/unbilled-{rows}", database)
            slow = dict(env, LD_PRELOAD=library, TABRIX_SLOW_DISK_FOLDER=env["XDG_CACHE_HOME"],
                        TABRIX_SLOW_DISK_MS=str(ms))
            probe = Probe(f"{build}/bench/waits_probe", slow)
            launch = probe.measure(f"spawn {confined(program)}", quiet=5000)
            probe.measure("key ctrl+g")
            probe.measure(f'click "Generate Invoices" {MOVE_ALL[0]} {MOVE_ALL[1]}')
            # The first pages shown while the rest are made and put away: Next among them, then
            # the preview pinged for 20 s more.
            shown = probe.measure(f'click "Generate Invoices" {PREVIEW[0]} {PREVIEW[1]}', quiet=600000, timeout=3000)
            # 100 ms of quiet ends one: the page count changes as each page is put away.
            nexts = [probe.measure(f'click "Preview" {PREVIEW_NEXT[0]} {PREVIEW_NEXT[1]}', quiet=100, timeout=60000)
                     for _ in range(5)]
            pinged = probe.measure("watch", quiet=600000, timeout=20000)
            if args.shots:
                os.makedirs(args.shots, exist_ok=True)
                probe.ask(f'shot "{os.path.abspath(args.shots)}/slow-disk-{ms}.png"')
            quit_application(launch["pid"])
            probe.close()
        finally:
            server.terminate()
            server.wait()
            shutil.rmtree(home, ignore_errors=True)
        print(f"slow disk {ms} ms done", file=sys.stderr)
        # Drawn, not done: the layout goes on working meanwhile.
        next_ms = [n["drawn_ms"] for n in nexts]
        drawn = shown["first_drawn_ms"].get("Preview", -1)
        table.append(f"| {ms:,} ms a write | {rows:,} entries | {drawn:,.0f} ms | "
                     f"{max(shown['unanswered_ms'], pinged['unanswered_ms']):,.0f} ms | "
                     f"{min(next_ms):,.0f} / {statistics.median(next_ms):,.0f} / {max(next_ms):,.0f} ms | "
                     f"{max(n['unanswered_ms'] for n in nexts):,.0f} ms |")
    return ["| disk | preview of | Preview → its window drawn | unanswered (longest): 3 s from the click, then 20 s "
            "after the Nexts | Next ×5 at once → page drawn (min / median / max) | unanswered meanwhile |",
            "|---|---|---|---|---|---|"] + table


def mail_phase(build, args):
    """The e-mail run to a local SMTP server (the tests' aiosmtpd peer, counting what it
    receives), beside the same pages drawn by QPdfWriter and the same messages sent by smtplib
    to the same server."""
    home, env = new_home()
    server = start_xvfb(env)
    smtp, port = start_smtp(home, "--count-only")
    try:
        database = mail_business(build, home, env, args.mail, port)
        probe = Probe(f"{build}/bench/waits_probe", env)
        lines = {}
        load_start = os.getloadavg()[0]
        for run in range(args.runs):
            shots = ""
            if args.shots:
                shots = os.path.abspath(f"{args.shots}/mail/run-{run + 1}")
                os.makedirs(shots, exist_ok=True)
            mail_run(probe, build, database, port, home, lines, shots)
            print(f"e-mail run {run + 1} of {args.runs} done", file=sys.stderr)
        probe.close()
        smtp.stdin.close()
        smtp.wait()
        messages = received(home)
        expected = sum(r["invoices"] for r in lines["mail"]) + sum(b["invoices"] for b in lines["bare mail"])
        found = faults(lines)
        if messages != expected:
            found.append(f"mail: the server received {messages} messages, {expected} were sent")
        if args.check and found:
            print("\n".join(found), file=sys.stderr)
            sys.exit(1)
        return mail_report(args.mail, lines, f"{load_start:.1f} → {os.getloadavg()[0]:.1f}")
    finally:
        if smtp.poll() is None:
            smtp.kill()
        server.terminate()
        server.wait()
        shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build")
    parser.add_argument("--sizes", default="10000,100000")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--mail", type=int, default=200, help="customers of the e-mail run (0: none)")
    parser.add_argument("--preview", default="500,2000", help="entries of the previewed invoice ('': none)")
    parser.add_argument("--move", type=int, default=20000, help="entries moved between projects (0: none)")
    parser.add_argument("--chosen-launch", dest="chosen_launch", type=int, default=0,
                        help="time launches with the moves' project chosen at the last quit, pinged 30 s (0: no)")
    parser.add_argument("--viewer", type=int, default=1,
                        help="time the viewer's own waits (launch, search, sort, reports) at each size (0: no)")
    parser.add_argument("--viewer-rounds", dest="viewer_rounds", type=int, default=0,
                        help="rounds of a second viewer opened and the older one closed at each size (0: none)")
    parser.add_argument("--report-rounds", dest="report_rounds", type=int, default=0,
                        help="rounds of the report to the screen, a new viewer and the older closed (0: none)")
    parser.add_argument("--entries", type=int, default=0,
                        help="entries per customer on average, every other customer having some (3: the million "
                             "customers of the growth table, 3,000,000 entries, 500,000 invoices); 0: the uneven "
                             "spread of 0 to 35 each")
    parser.add_argument("--businesses", default="",
                        help="a folder keeping each size's business once made, copied from there into each run's "
                             "home ('': made anew every time)")
    parser.add_argument("--cancel", type=int, default=0, help="customers of the cancelled runs (0: none)")
    parser.add_argument("--cancel-moments", dest="cancel_moments", default="building,delivering",
                        help="when the runs are ended: while they build, while they deliver (then also killed)")
    parser.add_argument("--export", type=int, default=1, help="time File > Export at each size (0: no)")
    parser.add_argument("--received", type=int, default=1, help="time the Total Received report at each size (0: no)")
    parser.add_argument("--quits", type=int, default=0,
                        help="time Ctrl+Q and SIGTERM at moments of the start at each size (0: no)")
    parser.add_argument("--quit-walk", dest="quit_walk", type=int, default=0,
                        help="walk every item of the viewer's menus and quit from each state it leaves; 2: also one "
                             "step further, Return typed into the window each item opened (0: no)")
    parser.add_argument("--quit-moments", dest="quit_moments", default="",
                        help="the moments of the quits, numbered from 1 in the README's order ('': all)")
    parser.add_argument("--saves", type=int, default=0,
                        help="time Save in Edit Customer at each moment of SAVE_MOMENTS, this many times (0: no)")
    parser.add_argument("--save-moments", dest="save_moments", default="",
                        help="the moments of the saves, numbered from 1 in SAVE_MOMENTS' order ('': all)")
    parser.add_argument("--generate-rounds", dest="generate_rounds", type=int, default=0,
                        help="time Generate Invoices and its Cancel with and without a viewer round first, this many "
                             "times (0: no)")
    parser.add_argument("--state-quits", dest="state_quits", type=int, default=0,
                        help="time Ctrl+Q and SIGTERM during a search, the quiet minute's copy and a report, this "
                             "many times (0: no)")
    parser.add_argument("--import", dest="import_customers", type=int, default=0,
                        help="customers of the imported business ended by a quit (0: none)")
    parser.add_argument("--import-moments", dest="import_moments", type=int, default=1,
                        help="quit the import halfway through each of its steps (0: time the whole import only)")
    parser.add_argument("--recurring", type=int, default=0,
                        help="customers of the recurring check's business, a schedule due for each (0: none)")
    parser.add_argument("--slow", action="store_true",
                        help="a machine a third as fast: the application and its references confined to one "
                             "processor with two busy loops beside them")
    parser.add_argument("--slow-disk", dest="slow_disk", default="",
                        help="ms a write of the preview's pages takes, each timed ('': none), e.g. 500,2000")
    parser.add_argument("--slow-disk-rows", dest="slow_disk_rows", type=int, default=2000,
                        help="entries of the invoice previewed on the slow disk")
    parser.add_argument("--tabrix", default="", help="the application timed by --slow-disk (default: the build's)")
    parser.add_argument("--shots", default="")
    parser.add_argument("--check", action="store_true",
                        help="fail when a wait drew nothing, a window did not open or pings went unanswered")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    loops = slow_down() if args.slow else []
    try:
        run_phases(args, build)
    finally:
        for loop in loops:
            loop.kill()


def run_phases(args, build):
    table = ["| wait | customers | application min / median / max | unanswered (longest) | bare min / median / max "
             "| ratio (medians) | memory | load (1 min, start → end) |",
             "|---|---|---|---|---|---|---|---|"]
    for size in (int(s) for s in args.sizes.split(",") if s):
        home, env = new_home()
        server = start_xvfb(env)
        try:
            database = f"{home}/data/Tabrix/Businesses/Acme Trading/Business Database"
            shape = f"{size}-{args.entries}" if args.entries else f"{size}"
            kept = f"{os.path.abspath(args.businesses)}/{shape}/Business Database" if args.businesses else ""
            if kept and os.path.exists(kept):
                os.makedirs(os.path.dirname(database))
                shutil.copy(kept, database)
            else:
                subprocess.run([f"{build}/bench/make_business", f"{home}/data/Tabrix", "Acme Trading", str(size)] +
                               ([str(args.entries)] if args.entries else []), check=True, env=env)
                if kept:
                    os.makedirs(os.path.dirname(kept), exist_ok=True)
                    shutil.copy(database, kept)
            probe = Probe(f"{build}/bench/waits_probe", env)
            lines = {}
            load_start = os.getloadavg()[0]
            try:
                for run in range(args.runs):
                    shots = ""
                    if args.shots:
                        shots = os.path.abspath(f"{args.shots}/{size}/run-{run + 1}")
                        os.makedirs(shots, exist_ok=True)
                    if args.viewer:
                        one_run(probe, build, database, lines, shots)
                        print(f"{size:,} customers: run {run + 1} of {args.runs} done", file=sys.stderr)
                if args.viewer_rounds:
                    viewer_rounds(probe, build, args.viewer_rounds, lines,
                                  os.path.abspath(f"{args.shots}/{size}") if args.shots else "")
                    print(f"{size:,} customers: {args.viewer_rounds} viewer rounds done", file=sys.stderr)
                if args.report_rounds:
                    report_rounds(probe, build, args.report_rounds, lines)
                    print(f"{size:,} customers: {args.report_rounds} report rounds done", file=sys.stderr)
                if args.move:
                    projects = moving_business(database, args.move, home)
                    lines["moved entries"] = [{"entries": projects[2]}]
                    if args.chosen_launch:
                        chosen_launch_runs(probe, build, database, home, args.runs, lines,
                                           os.path.abspath(f"{args.shots}/{size}") if args.shots else "")
                    for run in range(args.runs):
                        shots = os.path.abspath(f"{args.shots}/{size}/run-{run + 1}") if args.shots else ""
                        move_run(probe, build, database, home, projects[:2], lines, shots)
                        print(f"{size:,} customers: move {run + 1} of {args.runs} done", file=sys.stderr)
                if args.export:
                    for run in range(args.runs):
                        shots = os.path.abspath(f"{args.shots}/{size}/run-{run + 1}") if args.shots else ""
                        export_run(probe, build, database, home, lines, shots)
                        # A quit 2 s in, while the export still writes: at a size whose export is
                        # over by then it would end an idle application.
                        if lines["export"][-1]["done_ms"] > 4000:
                            for how in CANCELS[1:]:
                                export_quit_run(probe, build, home, how, lines, shots)
                        print(f"{size:,} customers: export {run + 1} of {args.runs} done", file=sys.stderr)
                if args.quits:
                    for run in range(args.runs):
                        chosen = [int(n) for n in args.quit_moments.split(",") if n]
                        for number, moment in enumerate(QUIT_MOMENTS, start=1):
                            if chosen and number not in chosen:
                                continue
                            for how in CANCELS[1:]:
                                start_quit_run(probe, build, database, moment, how, lines)
                for _ in range(args.saves):
                    chosen = [int(n) for n in args.save_moments.split(",") if n]
                    for number, moment in enumerate(SAVE_MOMENTS, start=1):
                        if not chosen or number in chosen:
                            save_run(probe, build, database, moment, lines)
                for _ in range(args.generate_rounds):
                    for round_first in (False, True):
                        generate_after_round_run(probe, build, database, round_first, lines)
                for _ in range(args.state_quits):
                    for state in STATE_QUITS:
                        for how in CANCELS[1:]:
                            state_quit_run(probe, build, database, state, how, lines)
                if args.quit_walk:
                    for menu, items in enumerate(menu_walk(probe, build, home)):
                        for item in range(1, items + 1):
                            for further in range(min(args.quit_walk, 2)):
                                for how in CANCELS[1:]:
                                    menu_quit_run(probe, build, menu, item, how, lines, further == 1)
                if args.received:
                    lines["payments"] = [{"payments": paying_business(database)}]
                    for run in range(args.runs):
                        shots = os.path.abspath(f"{args.shots}/{size}/run-{run + 1}") if args.shots else ""
                        received_run(probe, build, database, lines, shots)
                        print(f"{size:,} customers: Total Received {run + 1} of {args.runs} done", file=sys.stderr)
            except Exception:
                # The lines measured before the failure are kept: a 1M run takes its half hour.
                print("\n".join(report(size, lines, f"{load_start:.1f} → {os.getloadavg()[0]:.1f}")),
                      file=sys.stderr, flush=True)
                raise
            probe.close()
            if args.check and (found := faults(lines)):
                print("\n".join(found), file=sys.stderr)
                sys.exit(1)
            load = f"{load_start:.1f} → {os.getloadavg()[0]:.1f}"
            rows = report(size, lines, load)
            # Each size's lines as soon as they are known: a later size's failure keeps them.
            print("\n".join(rows), file=sys.stderr, flush=True)
            table += rows
        finally:
            server.terminate()
            server.wait()
            shutil.rmtree(home, ignore_errors=True)
    if args.mail:
        table += mail_phase(build, args)
    if args.preview:
        table += preview_phase(build, args)
    if args.slow_disk:
        table += slow_disk_phase(build, args)
    if args.cancel:
        table += cancel_phase(build, args)
    if args.import_customers:
        table += import_quit_phase(build, args)
    if args.recurring:
        table += recurring_phase(build, args)
    if CONFINED:
        print(f"slowed: the application and its references on processor {CONFINED[-1]} with two busy loops")
    print(f"{len(os.sched_getaffinity(0))} processors available to the process")
    print("\n".join(table))


if __name__ == "__main__":
    main()
