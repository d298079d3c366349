#!/usr/bin/env python3
"""A reader of Korvald's recordings written from docs/recording-format.md alone, to keep the
document true: it reads every golden recording given and the interrupted one, checking every
checksum and rule the document states, and compares each golden's ending with the line of
`korvald --replay FILE --verify`.

    read_recording.py KORVALD GOLDEN.kvr... --interrupted FILE.kvr.part
"""
import re
import subprocess
import sys
import zlib

COMMON_KEYS = ["space", "4", "6", "1", "2", "3", "5", "p", "q", "c", "m"]
CHECKPOINT, OTHER_KEY, CLOCK_READ, MARK, ENDING = 11, 12, 13, 14, 15
MOST_STEPS = 24_000_000
MOST_NANOSECONDS = 100 * 3600 * 10**9
QUEUE = 15


class Bad(Exception):
    pass


class TooLong(Exception):
    """Sound, but more than a check takes: not damage."""


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def left(self):
        return len(self.data) - self.at

    def take(self, count):
        if count > self.left():
            raise Bad(f"cut off at byte {self.at}: {count} bytes wanted, {self.left()} left")
        part = self.data[self.at:self.at + count]
        self.at += count
        return part

    def varint(self):
        value = 0
        for i in range(10):
            byte = self.take(1)[0]
            value |= (byte & 0x7F) << (7 * i)
            if byte < 0x80:
                return value
        raise Bad(f"a varint longer than 10 bytes before byte {self.at}")

    def signed(self):
        value = self.varint()
        return (value >> 1) ^ -(value & 1)

    def crc(self):
        return int.from_bytes(self.take(4), "little")


def read(path):
    data = open(path, "rb").read()
    r = Reader(data)
    if r.take(4) != b"KVRC":
        raise Bad("no magic")
    version = r.varint()
    if version not in (1, 2):
        raise Bad(f"format version {version}")
    length = r.varint()
    if length > 64:
        raise Bad("program version longer than 64")
    program = r.take(length).decode()
    costs = [r.varint() for _ in range(3)]
    header_end = r.at
    if r.crc() != zlib.crc32(data[:header_end]):
        raise Bad("header checksum")
    # Each block's checksum: the CRC-32 of the header with its checksum, then of every
    # block's length and payload up to this one's, the blocks' own checksums left out.
    running = zlib.crc32(data[:r.at])
    recording = {"version": version, "program": program, "costs": costs, "blocks": 0,
                 "keys": 0, "key_reads": 0, "clock_reads": 0, "checkpoints": 0, "steps": 0,
                 "ending": None}
    while r.left() > 0:
        if recording["ending"] is not None:
            raise Bad("a block after the ending")
        start = r.at
        length = r.varint()
        if not 1 <= length <= 1 << 24:
            raise Bad(f"block length {length}")
        payload = r.take(length)
        running = zlib.crc32(data[start:r.at], running)
        if r.crc() != running:
            raise Bad(f"checksum of block {recording['blocks'] + 1}")
        recording["blocks"] += 1
        read_events(payload, recording)
    check_bounds(recording)
    return recording


def check_bounds(recording):
    """Damage first; a recording sound but over the steps a check takes is too long to check."""
    ending = recording["ending"]
    played = ending["nanoseconds"] if ending else MOST_NANOSECONDS
    steps = recording["steps"]
    if played > MOST_NANOSECONDS:
        raise Bad("more than 100 hours of play")
    if steps > 2 * (played // recording["costs"][1]) + 2:
        raise Bad(f"{steps} clock steps, more than twice its time over a call's cost")
    if recording["clock_reads"] + recording["key_reads"] > steps:
        raise Bad("more clock and key reads than clock steps")
    if recording["keys"] > recording["key_reads"] + QUEUE:
        raise Bad("more keys than its key reads and a full queue take in")
    if recording["checkpoints"] > played // (10 * 10**9):
        raise Bad("more checkpoints than ten seconds of its time played")
    if steps > MOST_STEPS:
        raise TooLong(f"too long to check: {steps} clock steps, more than {MOST_STEPS}")


def read_events(payload, recording):
    r = Reader(payload)
    stream = 0  # clock reads (0), then keys (1), then checkpoints (2)
    while r.left() > 0:
        v = r.varint()
        tag, argument = v & 15, v >> 4
        if tag == CHECKPOINT and recording["version"] >= 2:
            if argument != 0:
                raise Bad("a checkpoint's argument is not 0")
            r.crc()
            order = 2
            recording["checkpoints"] += 1
        elif tag <= CHECKPOINT or tag == OTHER_KEY:  # tag 11 is the key CR in version 1
            if tag == OTHER_KEY:
                length = r.varint()
                if not 1 <= length <= 8:
                    raise Bad(f"a key of {length} bytes")
                r.take(length)
            order = 1
            recording["keys"] += 1
            recording["key_reads"] += argument
        elif tag == CLOCK_READ:
            order = 0
            recording["clock_reads"] += 1
        else:
            recording["steps"] += argument
            if tag == ENDING:
                fields = [r.varint() for _ in range(7)]
                if fields[0] > 1:
                    raise Bad("ended from outside is neither 0 nor 1")
                unzig = lambda value: (value >> 1) ^ -(value & 1)
                recording["ending"] = {
                    "outside": fields[0], "status": unzig(fields[1]), "nanoseconds": fields[2],
                    "points": unzig(fields[3]), "level": unzig(fields[4]),
                    "lives": unzig(fields[5]), "screen": fields[6]}
            if r.left() > 0:
                raise Bad("a block goes on after its mark or ending")
            return
        if order < stream:
            raise Bad("events of a block out of their streams' order")
        stream = order
    raise Bad("a block with neither mark nor ending")


def verify_line(korvald, path):
    done = subprocess.run([korvald, "--replay", path, "--verify"], capture_output=True,
                          text=True, check=False)
    return done.stdout.strip() + done.stderr.strip()


def main(argv):
    korvald, rest = argv[1], argv[2:]
    interrupted = rest[rest.index("--interrupted") + 1]
    goldens = [name for name in rest if name.endswith(".kvr")]
    failed = passed = 0
    versions = set()
    for path in goldens + [interrupted]:
        try:
            recording = read(path)
            versions.add(recording["version"])
            ending = recording["ending"]
            if path == interrupted:
                if ending is not None or recording["blocks"] < 3:
                    raise Bad(f"not interrupted over several blocks: {recording}")
            else:
                if ending is None:
                    raise Bad("a golden recording with no ending")
                line = verify_line(korvald, path)
                match = re.search(r"ended (by itself|from outside) \((-?\d+)\), (-?\d+) points?, "
                                  r"level (-?\d+), (-?\d+) (?:lives|life)", line)
                if not match:
                    raise Bad(f"--verify said: {line}")
                said = (match.group(1) == "from outside", int(match.group(2)),
                        int(match.group(3)), int(match.group(4)), int(match.group(5)))
                recorded = (ending["outside"] == 1, ending["status"], ending["points"],
                            ending["level"], ending["lives"])
                if said != recorded:
                    raise Bad(f"the file's ending {recorded}, --verify's {said}: {line}")
            print(f"ok {path}: version {recording['version']}, {recording['blocks']} blocks, "
                  f"{recording['steps']} clock steps, "
                  f"{recording['keys']} keys, {recording['clock_reads']} clock reads, "
                  f"{recording['checkpoints']} checkpoints, ending {ending}")
            passed += 1
        except (Bad, TooLong, OSError, UnicodeDecodeError) as error:
            print(f"FAILED {path}: {error}")
            failed += 1
    if versions != {1, 2}:
        print(f"FAILED: format versions read {sorted(versions)}, not both 1 and 2")
        failed += 1
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
