#!/usr/bin/env python3
"""Low/high waveform pairs of an audio file, worked out from ffmpeg's own decoding.

Usage: waveform_oracle.py FILE START COUNT STEP
Prints one "low high" line per point. The decoded frames (times and sample counts) come
from ffprobe, the samples from `ffmpeg -f s16le`; each point takes its window of samples
as the waveform worker does: at steps of 40 ms or more from the start of the first frame
beginning after the point and within that frame, below that from the point's own sample in
the frame read on to, through every sample up to the next point (across frame ends).
"""
import array
import bisect
import json
import subprocess
import sys

COARSE_STEP = 40000
SEEK_LEAD = 80000
MAX_VALUES = 256


def frames_of(path):
    start = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=start_time", "-of", "csv=p=0", path],
                           capture_output=True, text=True, check=True).stdout.strip()
    origin = round(float(start) * 1e6) if start not in ("", "N/A") else 0
    out = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                          "stream=sample_rate,codec_name:frame=best_effort_timestamp_time,nb_samples", "-of", "json", path],
                         capture_output=True, text=True, check=True).stdout
    info = json.loads(out)
    rate = int(info["streams"][0]["sample_rate"])
    pcm = info["streams"][0]["codec_name"].startswith("pcm_")
    frames, first = [], 0
    for frame in info["frames"]:
        time = frame.get("best_effort_timestamp_time")
        t = round(float(time) * 1e6) - origin if time not in (None, "N/A") else 0
        count = int(frame["nb_samples"])
        frames.append((t, rate, count, first))
        first += count
    return frames, pcm


def samples_of(path):
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", path, "-ac", "2", "-f", "s16le", "-"],
                         capture_output=True, check=True).stdout
    values = array.array("h")
    values.frombytes(raw)
    return values


def pair(frames, samples, index, first, step):
    time, rate, count, origin = frames[index]
    take = min(MAX_VALUES, count - first)
    if take <= 0:
        return 0.0, 0.0
    n = max(rate * step // 1000000, 1)
    n = min(n, take)
    lo = hi = None
    for j in range(n):
        k = 2 * (origin + first + j)
        a = ((samples[k] + 32768) + (samples[k + 1] + 32768)) >> 1
        lo = a if lo is None or a < lo else lo
        hi = a if hi is None or a > hi else hi
    return (lo / 65536 - 0.5) * 2 + 0.5, (hi / 65536 - 0.5) * 2 + 0.5


def span_pair(frames, samples, index, first, step):
    _, rate, _, origin = frames[index]
    start = origin + first
    n = min(max(rate * step // 1000000, 1), len(samples) // 2 - start)
    if n <= 0:
        return 0.0, 0.0
    lo = hi = None
    for j in range(n):
        k = 2 * (start + j)
        a = ((samples[k] + 32768) + (samples[k + 1] + 32768)) >> 1
        lo = a if lo is None or a < lo else lo
        hi = a if hi is None or a > hi else hi
    return (lo / 65536 - 0.5) * 2 + 0.5, (hi / 65536 - 0.5) * 2 + 0.5


def pcm_pair(samples, origin, count, rate, step):
    return pair([(0, rate, count, origin)], samples, 0, 0, step)


def truncated(num, den):
    q = abs(num) // den
    return q if num >= 0 else -q


def main():
    path, start, count, step = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    (frames, pcm), samples = frames_of(path), samples_of(path)
    times = [f[0] for f in frames]
    held = None
    for i in range(count):
        s = start + step * i
        first = 0
        if step >= COARSE_STEP and pcm:
            # Uncompressed sound has no frames of its own: after a seek the packets start at
            # the sample sought, each as long as the first one read from the start.
            rate, size = frames[0][1], frames[0][2]
            sample = max(s - SEEK_LEAD, 0) * rate // 1000000
            while sample * 1000000 // rate <= s:
                sample += size
            sample = min(sample, len(samples) // 2 - 1)
            lo, hi = pcm_pair(samples, sample, min(size, len(samples) // 2 - sample), rate, step)
            print(f"{lo:.6f} {hi:.6f}")
            continue
        if step >= COARSE_STEP:
            later = bisect.bisect_right(times, s)
            held = later if later < len(frames) else len(frames) - 1
        else:
            if i == 0:
                lead = max(s - SEEK_LEAD, 0)
                held = max(bisect.bisect_right(times, lead) - 1, 0)
            while True:
                time, rate, n, _ = frames[held]
                off = truncated(rate * (s - time), 1000000)
                if off + 2 < n:
                    first = max(off, 0)
                    break
                if held + 1 >= len(frames):
                    first = max(n - MAX_VALUES, 0)
                    break
                held += 1
            lo, hi = span_pair(frames, samples, held, first, step)
            print(f"{lo:.6f} {hi:.6f}")
            continue
        lo, hi = pair(frames, samples, held, first, step)
        print(f"{lo:.6f} {hi:.6f}")


if __name__ == "__main__":
    main()
