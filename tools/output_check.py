"""Compares a generator's fresh output, written to a scratch folder, with the committed
files it would replace: the --check of the content tools that write whole folders."""

import os


def differing(fresh_dir, committed_dir, rel_paths):
    """The paths (relative to both folders) whose bytes differ or that are missing."""
    bad = []
    for rel in sorted(rel_paths):
        try:
            with open(os.path.join(fresh_dir, rel), "rb") as a, open(os.path.join(committed_dir, rel), "rb") as b:
                if a.read() != b.read():
                    bad.append(rel)
        except FileNotFoundError:
            bad.append(rel)
    return bad


def files_under(root):
    out = []
    for base, _, names in os.walk(root):
        for name in names:
            out.append(os.path.relpath(os.path.join(base, name), root))
    return out


def report(bad):
    """Prints what is out of date; the exit status for the tool."""
    if bad:
        print("out of date:", *bad[:40], sep="\n  ")
        return 1
    return 0
