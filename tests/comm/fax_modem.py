#!/usr/bin/env python3
"""A Class 2 fax modem played on a pseudo terminal, for efax to send to.

Prints the terminal's device path on its first line of output, then answers
efax: OK to every command, "+FCON" to the dial, "CONNECT" and DC2 to "+FDT",
OK about a second after the page data (efax divides by the seconds taken),
"+FPTS:1" and "+FHNG:0" to "+FET". With --busy the dial gets BUSY; with
--silent the dial gets no answer at all (a call that hangs).

Every call is recorded as one JSON line in the --record file when it ends:
{"number": ..., "station": ..., "pages": n, "bytes": [...], "outcome": ...}.
Stops on SIGTERM or Ctrl-C, and when its standard input is a pipe that closes
(the tests' way of ending it with them).
"""

import argparse
import json
import os
import select
import signal
import stat
import sys
import time
import tty

DLE, ETX, DC2 = 0x10, 0x03, 0x12


class Modem:
    def __init__(self, master, args):
        self.master = master
        self.args = args
        self.buffer = b""
        self.call = None
        self.station = ""
        self.page_bytes = None
        self.page_ended_at = None

    def reply(self, *lines):
        for line in lines:
            os.write(self.master, b"\r\n" + line.encode() + b"\r\n")

    def end_call(self, outcome):
        if self.call is None:
            return
        self.call["outcome"] = outcome
        with open(self.args.record, "a", encoding="utf-8") as record:
            record.write(json.dumps(self.call, ensure_ascii=False) + "\n")
        self.call = None

    def command(self, line):
        text = line.strip().decode("latin-1")
        upper = text.upper()
        if not upper.startswith("AT"):
            return
        if upper.startswith("AT+FLID=") or upper.startswith("AT+FLI="):
            self.station = text.split("=", 1)[1].strip("\"").strip()
            self.reply("OK")
        elif upper.startswith("ATD"):
            number = text[3:]
            if number[:1].upper() in ("T", "P"):
                number = number[1:]
            self.call = {"number": number, "station": self.station, "pages": 0, "bytes": []}
            if self.args.busy:
                self.reply("BUSY")
                self.end_call("busy")
            elif self.args.silent:
                pass
            else:
                self.reply("+FCON", "+FDIS:1,5,0,2,0,0,0,0", "OK")
        elif upper.startswith("AT+FDT"):
            self.reply("+FDCS:1,5,0,2,0,0,0,0", "CONNECT")
            os.write(self.master, bytes([DC2]))
            self.page_bytes = bytearray()
        elif upper.startswith("AT+FET"):
            self.reply("+FPTS:1")
            if upper.startswith("AT+FET=2"):
                self.reply("+FHNG:0")
                self.end_call("sent")
            self.reply("OK")
        elif upper.startswith("ATH") or upper.startswith("ATZ"):
            self.end_call("hung up")
            self.reply("OK")
        elif upper.startswith("AT+FCLASS=?"):
            self.reply("0,1,2,2.0", "OK")
        elif upper.startswith("AT+FCLASS?"):
            self.reply("2", "OK")
        elif upper.endswith("?"):
            self.reply("0", "OK")
        else:
            self.reply("OK")

    def page_data(self, data):
        self.page_bytes.extend(data)
        raw = bytes(self.page_bytes)
        # DLE DLE is an escaped DLE; DLE ETX ends the page.
        index = 0
        while True:
            index = raw.find(bytes([DLE]), index)
            if index < 0 or index + 1 >= len(raw):
                return b""
            if raw[index + 1] == DLE:
                index += 2
                continue
            if raw[index + 1] == ETX:
                rest = raw[index + 2:]
                if self.call is not None:
                    self.call["pages"] += 1
                    self.call["bytes"].append(index)
                self.page_bytes = None
                self.page_ended_at = time.monotonic()
                return rest
            index += 2

    def feed(self, data):
        while data:
            if self.page_bytes is not None:
                data = self.page_data(data)
                continue
            self.buffer += data
            data = b""
            while b"\r" in self.buffer:
                line, self.buffer = self.buffer.split(b"\r", 1)
                self.command(line)
                if self.page_bytes is not None:
                    data, self.buffer = self.buffer, b""
                    break

    def tick(self):
        if self.page_ended_at is not None and time.monotonic() - self.page_ended_at >= 1.0:
            self.page_ended_at = None
            self.reply("OK")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--record", required=True)
    parser.add_argument("--busy", action="store_true")
    parser.add_argument("--silent", action="store_true")
    args = parser.parse_args()

    master, slave = os.openpty()
    tty.setraw(slave)
    print(os.ttyname(slave), flush=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    signal.signal(signal.SIGINT, lambda *_: sys.exit(0))
    modem = Modem(master, args)
    watched = [master]
    if stat.S_ISFIFO(os.fstat(sys.stdin.fileno()).st_mode):
        watched.append(sys.stdin)
    while True:
        ready, _, _ = select.select(watched, [], [], 0.1)
        if sys.stdin in ready and not os.read(sys.stdin.fileno(), 4096):
            return
        if master in ready:
            try:
                modem.feed(os.read(master, 65536))
            except OSError:
                time.sleep(0.05)
        modem.tick()


if __name__ == "__main__":
    main()
