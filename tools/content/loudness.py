#!/usr/bin/env python3
"""Measures a clip's loudness (EBU R128, ffmpeg's ebur128 filter) and writes it at a
target loudness, one gain for the whole clip, lowered where its true peak would pass the cap.

    loudness.py SRC OUT TARGET_LUFS PEAK_CAP_DBTP

A clip shorter than the 400 ms blocks of the measurement is measured padded with
silence, so that a short tap counts with the energy it has in a block; without it the
gate finds nothing and a click reads as silence.
"""
import re
import subprocess
import sys

MEASURED_SECONDS = 0.5


def measure(path):
    """(integrated loudness in LUFS, true peak in dBTP) of an audio file."""
    done = subprocess.run(
        ["ffmpeg", "-hide_banner", "-nostats", "-i", str(path), "-af",
         f"apad=whole_dur={MEASURED_SECONDS},ebur128=peak=true", "-f", "null", "-"],
        stdin=subprocess.DEVNULL, capture_output=True, text=True, check=True)
    summary = done.stderr[done.stderr.rfind("Summary:"):]
    loudness = re.search(r"I:\s+(-?[\d.]+|-inf) LUFS", summary)
    peak = re.search(r"Peak:\s+(-?[\d.]+|-inf) dBFS", summary)
    if not loudness or not peak:
        raise RuntimeError(f"no loudness summary for {path}: {done.stderr[-400:]}")
    return float(loudness.group(1)), float(peak.group(1))


def gain_for(loudness, peak, target, cap):
    """The gain that brings the clip to `target` without its peak passing `cap`."""
    if loudness <= -70:  # silence: nothing to bring up
        return 0.0
    return min(target - loudness, cap - peak)


def main():
    src, out, target, cap = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
    gain = gain_for(*measure(src), target, cap)
    compression = ["-C", "4"] if out.endswith(".ogg") else []
    subprocess.run(["sox", src, *compression, out, "vol", f"{gain:.2f}dB"], stdin=subprocess.DEVNULL,
                   capture_output=True, check=True)


if __name__ == "__main__":
    main()
