#!/usr/bin/env python3
"""Writes the game's models as glTF 2.0 files into assets/models/ (or the folder given), or with
--check says whether the files there are what this source makes (exit 1 when not).

A model is changed by changing its source here and running this again; the files it writes are
committed beside the levels.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import animals  # noqa: E402
import pieces  # noqa: E402
import props  # noqa: E402
import vehicles  # noqa: E402


def models():
    yield animals.animal(animals.HORSE)
    yield animals.animal(animals.DOG)
    yield animals.rider(animals.HORSE)
    yield from vehicles.trucks()
    yield from vehicles.helicopters()
    yield from props.props()
    yield from pieces.pieces()


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    here = os.path.dirname(os.path.abspath(__file__))
    out = args[0] if args else os.path.join(here, "..", "..", "assets", "models")
    stale = []
    total = 0
    for model in models():
        for name, data in model.files().items():
            path = os.path.join(out, name)
            total += len(data)
            if check:
                try:
                    with open(path, "rb") as f:
                        same = f.read() == data
                except OSError:
                    same = False
                if not same:
                    stale.append(name)
            else:
                os.makedirs(out, exist_ok=True)
                with open(path, "wb") as f:
                    f.write(data)
    if check:
        if stale:
            print("models: out of date with tools/models: " + ", ".join(stale) +
                  " (run tools/models/make_models.py)", file=sys.stderr)
            return 1
        print("models: %d bytes, all as their source makes them" % total)
        return 0
    print("models: wrote %d bytes into %s" % (total, os.path.normpath(out)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
