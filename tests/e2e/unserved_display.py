#!/usr/bin/env python3
"""unserved_display.py: a display name that no X server serves while this runs.

The system is asked for a free display number, and the number is held, so that no server
can start serving it meanwhile: its lock file (/tmp/.X<n>-lock, made here with our pid, as
a server makes it, so that a server that picks or is given a number passes this one by)
and the abstract socket a server of this machine listens on (bound here and never
listened on: a client is refused, and no server can bind it). A number whose socket file
exists (a server of another namespace may serve it) is passed by. The number is one whose
TCP port (below) no one can listen on either.

Prints the name (":<n>") on a line of its own, then holds the number until its standard
input is closed (the script that started it has ended) or it is told to stop; the lock
file goes with it. Usage, from bash:
  coproc HOLD { exec python3 unserved_display.py; }
  read -r name <&"${HOLD[0]}"
"""
import os
import signal
import socket
import sys

# A client that finds no socket of the number tries TCP on localhost, at port 6000 plus
# the number, cut to 16 bits: the numbers tried here land on port 0, which no one can
# listen on, and lie above those a server that picks its own number tries (up to 59535).
FIRST, STEP = 65536 - 6000, 65536


def claim(n):
    """The number's lock file and abstract socket, or None when either is taken."""
    if os.path.lexists(f"/tmp/.X11-unix/X{n}"):
        return None
    lock = f"/tmp/.X{n}-lock"
    try:
        fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
    except FileExistsError:
        return None
    os.write(fd, b"%10d\n" % os.getpid())
    os.close(fd)
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        sock.bind(f"\0/tmp/.X11-unix/X{n}")
    except OSError:
        sock.close()
        os.unlink(lock)
        return None
    return lock, sock


def main():
    for n in range(FIRST, 1 << 24, STEP):
        held = claim(n)
        if held:
            break
    else:
        sys.exit("no display number is free")
    lock, sock = held
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    signal.signal(signal.SIGHUP, lambda *_: sys.exit(0))
    try:
        print(f":{n}", flush=True)
        while sys.stdin.buffer.read(4096):
            pass
    finally:
        sock.close()
        os.unlink(lock)


if __name__ == "__main__":
    main()
