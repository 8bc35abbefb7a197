#!/usr/bin/env python3
"""Synthesises every sound and music clip of Rollrun.

Pure Python 3 standard library; every clip comes from a fixed seed, so two runs
write byte-identical files. Output goes to assets/Audio/:

  <Name>.ogg   when `oggenc` (vorbis-tools) is on PATH, else <Name>.wav
  clips.json   {"<Name>": {"file": ..., "seconds": ..., "loop": ...}}

The audio manager finds clips by these names, so the names are part of the game
and must not change. Music clips are rendered into a circular buffer (note tails
wrap round to the start), so they loop without a click.

Usage: python3 tools/gen_audio.py [--out DIR] [--wav] [--only NAME ...] [--check]
"""

import argparse
import io
import json
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

RATE = 22050
TAU = 2.0 * math.pi
OGG_QUALITY = "3"

# ---------------------------------------------------------------------------
# Small synthesis kit
# ---------------------------------------------------------------------------

NOTE_INDEX = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5,
              "F#": 6, "Gb": 6, "G": 7, "G#": 8, "Ab": 8, "A": 9, "A#": 10,
              "Bb": 10, "B": 11}


def note_freq(name):
    """'A4' -> 440.0; 'C#5', 'Bb3' and so on."""
    pitch, octave = name[:-1], int(name[-1])
    midi = NOTE_INDEX[pitch] + 12 * (octave + 1)
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def osc(kind, phase, duty=0.5):
    """One sample of a waveform at a phase measured in cycles."""
    p = phase - math.floor(phase)
    if kind == "sine":
        return math.sin(TAU * p)
    if kind == "tri":
        return 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p
    if kind == "square":
        return 1.0 if p < duty else -1.0
    if kind == "saw":
        return 2.0 * p - 1.0
    raise ValueError("unknown waveform " + kind)


def env_adsr(t, dur, a, d, s, r):
    """Attack-decay-sustain envelope over a note of `dur` seconds, then release."""
    if t < 0.0:
        return 0.0
    if t < a:
        return t / a
    if t < a + d:
        return 1.0 - (1.0 - s) * (t - a) / d
    if t < dur:
        return s
    if t < dur + r:
        return s * (1.0 - (t - dur) / r)
    return 0.0


class Track:
    """A mono mix buffer. With `loop` set, writes past the end wrap round."""

    def __init__(self, seconds, loop=False):
        self.n = int(round(seconds * RATE))
        self.buf = [0.0] * self.n
        self.loop = loop

    def add(self, i, v):
        if self.loop:
            self.buf[i % self.n] += v
        elif 0 <= i < self.n:
            self.buf[i] += v

    def tone(self, start, dur, freq, kind="sine", vol=0.5, a=0.005, d=0.05, s=0.7,
             r=0.05, duty=0.5, slide=None, vib=0.0, vib_rate=5.5, curve=1.0,
             lowpass=None):
        """A note. `freq` may be a number or f(t) for sweeps; `slide` = end frequency
        for a straight glide; `curve` > 1 makes the decay snappier; `lowpass` is a
        one-pole cutoff in Hz for softer timbres."""
        i0 = int(round(start * RATE))
        total = dur + r
        count = int(total * RATE)
        phase = 0.0
        lp = 0.0
        alpha = None
        if lowpass:
            alpha = 1.0 - math.exp(-TAU * lowpass / RATE)
        for k in range(count):
            t = k / RATE
            if callable(freq):
                f = freq(t)
            elif slide is not None:
                f = freq + (slide - freq) * min(t / dur, 1.0)
            else:
                f = freq
            if vib:
                f *= 1.0 + vib * math.sin(TAU * vib_rate * t)
            phase += f / RATE
            v = osc(kind, phase, duty)
            if alpha is not None:
                lp += alpha * (v - lp)
                v = lp
            e = env_adsr(t, dur, a, d, s, r)
            if curve != 1.0:
                e = e ** curve
            self.add(i0 + k, v * e * vol)

    def noise(self, rng, start, dur, vol=0.5, a=0.001, d=0.05, s=0.0, r=0.02,
              lowpass=None, highpass=None, curve=1.0, cutoff_fn=None):
        """Filtered white noise; `cutoff_fn(t)` sweeps the low-pass cutoff."""
        i0 = int(round(start * RATE))
        count = int((dur + r) * RATE)
        lp = 0.0
        hp_prev_in = 0.0
        hp = 0.0
        a_lp = 1.0 - math.exp(-TAU * lowpass / RATE) if lowpass else None
        a_hp = math.exp(-TAU * highpass / RATE) if highpass else None
        for k in range(count):
            t = k / RATE
            v = rng.uniform(-1.0, 1.0)
            if cutoff_fn is not None:
                a_dyn = 1.0 - math.exp(-TAU * cutoff_fn(t) / RATE)
                lp += a_dyn * (v - lp)
                v = lp
            elif a_lp is not None:
                lp += a_lp * (v - lp)
                v = lp
            if a_hp is not None:
                hp = a_hp * (hp + v - hp_prev_in)
                hp_prev_in = v
                v = hp
            e = env_adsr(t, dur, a, d, s, r)
            if curve != 1.0:
                e = e ** curve
            self.add(i0 + k, v * e * vol)

    # Drum kit -------------------------------------------------------------

    def kick(self, start, vol=0.9, top=160.0, bottom=48.0, length=0.22):
        self.tone(start, length, lambda t: bottom + (top - bottom) * math.exp(-t * 38.0),
                  "sine", vol, a=0.001, d=length, s=0.0, r=0.01, curve=1.6)

    def snare(self, rng, start, vol=0.5):
        self.tone(start, 0.09, lambda t: 200.0 - 60.0 * t / 0.09, "tri", vol * 0.5,
                  a=0.001, d=0.09, s=0.0, r=0.01)
        self.noise(rng, start, 0.16, vol, d=0.16, lowpass=6000, highpass=900, curve=1.8)

    def hat(self, rng, start, vol=0.18, length=0.04):
        self.noise(rng, start, length, vol, d=length, highpass=6500, curve=1.5)

    def clap(self, rng, start, vol=0.4):
        for j, off in enumerate((0.0, 0.011, 0.022)):
            self.noise(rng, start + off, 0.05 if j < 2 else 0.14, vol * (0.7 if j < 2 else 1.0),
                       d=0.05 if j < 2 else 0.14, lowpass=5000, highpass=1200, curve=2.0)

    # Whole-buffer passes ----------------------------------------------------

    def echo(self, delay, feedback, mix):
        """Feedback delay. On a loop it runs two laps so the tail wraps into the start."""
        dn = int(delay * RATE)
        src = self.buf
        out = list(src)
        laps = 2 if self.loop else 1
        wet = [0.0] * self.n
        for lap in range(laps):
            for i in range(self.n):
                j = i - dn
                if j >= 0:
                    prev = src[j] + wet[j] * feedback
                elif self.loop:
                    prev = src[j % self.n] + wet[j % self.n] * feedback
                else:
                    prev = 0.0
                wet[i] = prev
        for i in range(self.n):
            out[i] = src[i] + wet[i] * mix
        self.buf = out

    def finish(self, peak, drive=1.0):
        """Soft-clip (tanh, stateless so loops stay seamless) and normalise to `peak`.
        One-shots also get a 3 ms fade at both ends against clicks."""
        b = [math.tanh(v * drive) for v in self.buf]
        if not self.loop:
            fade = int(0.003 * RATE)
            for k in range(min(fade, len(b))):
                g = k / fade
                b[k] *= g
                b[-1 - k] *= g
        m = max(abs(v) for v in b) or 1.0
        self.buf = [v * peak / m for v in b]
        return self.buf


# ---------------------------------------------------------------------------
# Sound effects
# ---------------------------------------------------------------------------

def fx_btn(rng):
    # A round, soft "pop": quick upward blip with a tiny click on top.
    t = Track(0.11)
    t.tone(0.0, 0.07, lambda x: 620.0 + 900.0 * min(x / 0.03, 1.0), "sine", 0.9,
           a=0.002, d=0.07, s=0.0, r=0.03, curve=1.5)
    t.tone(0.0, 0.04, 1240.0, "tri", 0.25, a=0.001, d=0.04, s=0.0, r=0.01)
    t.noise(rng, 0.0, 0.01, 0.2, d=0.01, highpass=3000)
    return t.finish(0.85)


def fx_jump(rng):
    # Springy upward sweep, doubled an octave up for sparkle.
    t = Track(0.32)
    sweep = lambda x: 260.0 * 2.0 ** (min(x / 0.22, 1.0) * 1.6)
    t.tone(0.0, 0.24, sweep, "square", 0.45, a=0.003, d=0.24, s=0.0, r=0.06,
           duty=0.25, lowpass=3500)
    t.tone(0.0, 0.24, lambda x: 2.0 * sweep(x), "sine", 0.35, a=0.003, d=0.24, s=0.0,
           r=0.06)
    t.noise(rng, 0.0, 0.05, 0.25, d=0.05, lowpass=4000, highpass=600)
    return t.finish(0.85)


def fx_death(rng):
    # Crunchy burst, a falling "wah" and a low thud: the ball breaks apart.
    t = Track(0.85)
    t.kick(0.0, 1.0, top=180.0, bottom=40.0, length=0.35)
    t.noise(rng, 0.0, 0.5, 0.8, d=0.5, curve=1.4,
            cutoff_fn=lambda x: 200.0 + 7000.0 * math.exp(-x * 9.0))
    t.tone(0.02, 0.6, lambda x: 520.0 * 2.0 ** (-x * 4.0), "saw", 0.35,
           a=0.005, d=0.6, s=0.0, r=0.1, lowpass=2200, vib=0.03, vib_rate=14.0)
    return t.finish(0.8, drive=1.4)


def fx_diamonds(rng):
    # Two quick glassy notes and a shimmer tail: a gem pickup.
    t = Track(0.5)
    for k, (name, at) in enumerate((("E6", 0.0), ("B6", 0.06))):
        f = note_freq(name)
        t.tone(at, 0.3, f, "sine", 0.6, a=0.002, d=0.3, s=0.0, r=0.05, curve=1.4)
        t.tone(at, 0.2, f * 2.0, "sine", 0.25, a=0.002, d=0.2, s=0.0, r=0.03, curve=2.0)
        t.tone(at, 0.12, f, "square", 0.12, a=0.002, d=0.12, s=0.0, r=0.02, duty=0.125)
    for k in range(6):
        at = 0.1 + 0.045 * k
        f = note_freq("E7") * (1.0 + 0.12 * rng.random())
        t.tone(at, 0.08, f, "sine", 0.12, a=0.002, d=0.08, s=0.0, r=0.02)
    t.echo(0.07, 0.3, 0.35)
    return t.finish(0.85)


def fx_transcend(rng):
    # An overtake: a quick rising pair of bright notes with a little sparkle.
    t = Track(0.4)
    for name, at in (("G5", 0.0), ("D6", 0.07)):
        f = note_freq(name)
        t.tone(at, 0.18, f, "square", 0.18, a=0.002, d=0.16, s=0.0, r=0.03, duty=0.25)
        t.tone(at, 0.22, f * 2.0, "sine", 0.22, a=0.002, d=0.2, s=0.0, r=0.03, curve=1.6)
    t.echo(0.06, 0.25, 0.3)
    return t.finish(0.7)


def fx_increase(rng):
    # Speed boost: a rising whoosh of noise under a climbing synth.
    t = Track(0.6)
    t.noise(rng, 0.0, 0.5, 0.6, a=0.05, d=0.45, s=0.0, r=0.05,
            cutoff_fn=lambda x: 400.0 + 9000.0 * min(x / 0.45, 1.0) ** 2)
    for detune in (0.0, 0.012):
        t.tone(0.0, 0.45, lambda x, dt=detune: 220.0 * (1.0 + dt) * 2.0 ** (x / 0.45 * 2.0),
               "saw", 0.22, a=0.02, d=0.45, s=0.0, r=0.1, lowpass=3000)
    t.tone(0.3, 0.2, note_freq("E6"), "square", 0.15, a=0.002, d=0.2, s=0.0, r=0.05,
           duty=0.25)
    return t.finish(0.85)


def fx_addpig(rng):
    # Gold pig: a plump "boing" and a coin-like double chime.
    t = Track(0.55)
    t.tone(0.0, 0.16, lambda x: 180.0 + 160.0 * math.sin(min(x / 0.16, 1.0) * math.pi),
           "tri", 0.6, a=0.003, d=0.16, s=0.0, r=0.03, vib=0.05, vib_rate=30.0)
    t.tone(0.06, 0.09, note_freq("B5"), "square", 0.3, a=0.002, d=0.09, s=0.5, r=0.02,
           duty=0.5, lowpass=5000)
    t.tone(0.14, 0.32, note_freq("E6"), "square", 0.3, a=0.002, d=0.32, s=0.0, r=0.05,
           duty=0.5, lowpass=5000)
    t.tone(0.14, 0.32, note_freq("E7"), "sine", 0.15, a=0.002, d=0.32, s=0.0, r=0.05,
           curve=1.6)
    t.noise(rng, 0.14, 0.25, 0.06, d=0.25, highpass=7000)
    return t.finish(0.85)


def fx_countdown1(rng):
    # Resume count-down tick: a clear, bright beep.
    t = Track(0.2)
    f = note_freq("A5")
    t.tone(0.0, 0.12, f, "square", 0.4, a=0.002, d=0.12, s=0.3, r=0.05, duty=0.5,
           lowpass=4000)
    t.tone(0.0, 0.12, f * 2.0, "sine", 0.3, a=0.002, d=0.12, s=0.0, r=0.03)
    return t.finish(0.8)


def fx_countdown2(rng):
    # Revive count-down: a woody tock, lower and a touch urgent.
    t = Track(0.25)
    t.tone(0.0, 0.14, lambda x: 760.0 - 220.0 * min(x / 0.05, 1.0), "sine", 0.8,
           a=0.001, d=0.14, s=0.0, r=0.04, curve=2.2)
    t.tone(0.0, 0.06, 1520.0, "tri", 0.2, a=0.001, d=0.06, s=0.0, r=0.02, curve=2.0)
    t.noise(rng, 0.0, 0.015, 0.3, d=0.015, lowpass=5000, highpass=1500)
    return t.finish(0.8)


def fx_huanhu(rng):
    # Level cleared: a brassy fanfare over a crowd cheer and confetti claps.
    t = Track(2.2)
    chord = ["C5", "E5", "G5"]
    seq = [("G4", 0.0, 0.1), ("C5", 0.11, 0.1), ("E5", 0.22, 0.1), ("G5", 0.33, 0.2),
           ("E5", 0.55, 0.1), ("G5", 0.66, 0.9)]
    for name, at, dur in seq:
        f = note_freq(name)
        for dt in (0.0, 0.008):
            t.tone(at, dur, f * (1.0 + dt), "saw", 0.22, a=0.015, d=0.1, s=0.8, r=0.12,
                   lowpass=2800, vib=0.006 if dur > 0.5 else 0.0)
    for name in chord:
        t.tone(0.66, 0.9, note_freq(name), "square", 0.09, a=0.02, d=0.2, s=0.7, r=0.2,
               duty=0.25, lowpass=2500)
    # Crowd: band-limited noise swelling and fading, plus scattered claps.
    t.noise(rng, 0.05, 1.9, 0.35, a=0.35, d=1.5, s=0.0, r=0.1,
            cutoff_fn=lambda x: 1400.0 + 600.0 * math.sin(x * 9.0))
    for k in range(60):
        at = 0.1 + 1.7 * rng.random() ** 1.3
        t.noise(rng, at, 0.03, 0.25 * rng.uniform(0.4, 1.0), d=0.03, lowpass=6000,
                highpass=1200, curve=2.0)
    # Two "whoo" voices: sliding formant-ish tones.
    for base, at in ((420.0, 0.15), (520.0, 0.35)):
        t.tone(at, 0.7, lambda x, b=base: b * (1.0 + 0.5 * math.sin(min(x / 0.7, 1.0) * math.pi)),
               "tri", 0.08, a=0.08, d=0.6, s=0.0, r=0.1, vib=0.03, vib_rate=6.0,
               lowpass=1500)
    t.kick(0.66, 0.6)
    return t.finish(0.82)


def fx_maxscore2(rng):
    # New best score: a bright rising arpeggio ending in a sparkling chord.
    t = Track(1.4)
    names = ["C5", "E5", "G5", "C6", "E6", "G6"]
    for k, name in enumerate(names):
        at = 0.07 * k
        f = note_freq(name)
        t.tone(at, 0.12, f, "square", 0.22, a=0.002, d=0.1, s=0.3, r=0.05, duty=0.25,
               lowpass=5000)
        t.tone(at, 0.12, f, "sine", 0.25, a=0.002, d=0.12, s=0.0, r=0.04)
    for name in ("C6", "E6", "G6", "C7"):
        t.tone(0.45, 0.7, note_freq(name), "sine", 0.22, a=0.004, d=0.7, s=0.0, r=0.1,
               curve=1.3, vib=0.004)
        t.tone(0.45, 0.3, note_freq(name), "tri", 0.1, a=0.004, d=0.3, s=0.0, r=0.05)
    for k in range(10):
        at = 0.45 + 0.06 * k
        t.tone(at, 0.06, note_freq("C7") * (1.0 + 0.5 * rng.random()), "sine", 0.08,
               a=0.002, d=0.06, s=0.0, r=0.02)
    t.echo(0.11, 0.3, 0.3)
    return t.finish(0.82)


def fx_turnaudio(rng):
    # One step of the shop marquee: a tiny dry tick that can repeat fast.
    t = Track(0.06)
    t.tone(0.0, 0.035, 1760.0, "square", 0.3, a=0.001, d=0.035, s=0.0, r=0.01,
           duty=0.25, lowpass=6000)
    t.tone(0.0, 0.03, 2640.0, "sine", 0.2, a=0.001, d=0.03, s=0.0, r=0.01)
    return t.finish(0.7)


def fx_endaudio(rng):
    # The marquee lands: a round bell chord with a little shimmer.
    t = Track(0.9)
    for name, vol in (("G5", 0.35), ("C6", 0.35), ("E6", 0.3), ("G6", 0.2)):
        f = note_freq(name)
        t.tone(0.0, 0.75, f, "sine", vol, a=0.002, d=0.75, s=0.0, r=0.1, curve=1.5)
        t.tone(0.0, 0.3, f * 2.76, "sine", vol * 0.25, a=0.002, d=0.3, s=0.0, r=0.05,
               curve=2.0)
    t.tone(0.0, 0.1, note_freq("C7"), "square", 0.1, a=0.001, d=0.1, s=0.0, r=0.02,
           duty=0.125)
    t.noise(rng, 0.0, 0.3, 0.05, d=0.3, highpass=8000)
    return t.finish(0.85)


# ---------------------------------------------------------------------------
# Music
# ---------------------------------------------------------------------------

CHORDS = {
    "C": ["C", "E", "G"], "G": ["G", "B", "D"], "Am": ["A", "C", "E"],
    "F": ["F", "A", "C"], "E": ["E", "G#", "B"], "D": ["D", "F#", "A"],
    "Bm": ["B", "D", "F#"], "A": ["A", "C#", "E"], "Dm": ["D", "F", "A"],
    "Bb": ["Bb", "D", "F"], "Em": ["E", "G", "B"],
}


def chord_notes(chord, octave):
    """Chord tones, rising from the root in the given octave."""
    out = []
    last = -1
    for p in CHORDS[chord]:
        midi = NOTE_INDEX[p] + 12 * (octave + 1)
        while midi <= last:
            midi += 12
        out.append(440.0 * 2.0 ** ((midi - 69) / 12.0))
        last = midi
    return out


def parse_line(text):
    """A melody line on a grid: a note name starts a note, '-' holds it, '.' rests.
    Returns (step, length_in_steps, frequency) triples."""
    toks = text.split()
    out = []
    for i, tok in enumerate(toks):
        if tok in ("-", "."):
            continue
        n = 1
        while i + n < len(toks) and toks[i + n] == "-":
            n += 1
        out.append((i, n, note_freq(tok)))
    return out, len(toks)


class Song:
    def __init__(self, bpm, bars, seed):
        self.beat = 60.0 / bpm
        self.bars = bars
        self.bar = 4 * self.beat
        self.t = Track(bars * self.bar, loop=True)
        self.rng = random.Random(seed)

    def at(self, bar, beat):
        return bar * self.bar + beat * self.beat

    def melody(self, lines, steps_per_beat, **voice):
        """Play one line per bar, each `4 * steps_per_beat` tokens long."""
        step = self.beat / steps_per_beat
        for bar, line in enumerate(lines):
            notes, count = parse_line(line)
            if count != 4 * steps_per_beat:
                raise ValueError("bar %d has %d steps: %r" % (bar, count, line))
            for s, n, f in notes:
                self.t.tone(self.at(bar, 0) + s * step, n * step * 0.92, f, **voice)


def music_main():
    # Menu: calm and warm, 96 BPM, F - Dm - Bb - C. Soft pad, plucked arpeggio with
    # echo, a bell melody and a light pulse of kick and shaker.
    s = Song(96, 4, seed=1001)
    t = s.t
    prog = ["F", "Dm", "Bb", "C"]
    for bar, ch in enumerate(prog):
        for f in chord_notes(ch, 4):
            for dt in (-0.004, 0.004):
                t.tone(s.at(bar, 0), s.bar, f * (1.0 + dt), "tri", 0.05, a=0.35, d=0.3,
                       s=0.8, r=0.35, lowpass=1400)
        root = chord_notes(ch, 2)[0]
        t.tone(s.at(bar, 0), s.beat * 1.8, root, "sine", 0.35, a=0.01, d=0.4, s=0.6, r=0.1)
        t.tone(s.at(bar, 2), s.beat * 1.8, root, "sine", 0.3, a=0.01, d=0.4, s=0.6, r=0.1)
        arp = chord_notes(ch, 4) + [chord_notes(ch, 5)[0]]
        order = [0, 1, 2, 3, 2, 1, 2, 3]
        for k, idx in enumerate(order):
            t.tone(s.at(bar, k * 0.5), s.beat * 0.4, arp[idx], "tri", 0.1, a=0.003,
                   d=0.25, s=0.0, r=0.08, curve=1.3)
    t.echo(s.beat * 0.75, 0.35, 0.3)
    s.melody([
        "A5 - - C6 - - F5 -",
        "F5 - - A5 - - D5 -",
        "D5 - F5 - Bb5 - A5 -",
        "G5 - - - E5 - - -",
    ], 2, kind="sine", vol=0.22, a=0.004, d=0.5, s=0.25, r=0.25, vib=0.004)
    for bar in range(4):
        t.kick(s.at(bar, 0), 0.45, top=120.0, bottom=50.0)
        t.kick(s.at(bar, 2), 0.35, top=120.0, bottom=50.0)
        for k in range(8):
            t.noise(s.rng, s.at(bar, k * 0.5), 0.05, 0.05 if k % 2 else 0.08, a=0.01,
                    d=0.05, highpass=5000, curve=1.2)
    return t.finish(0.6, drive=1.1), t


def drums_pop(s, bar, rng, fill=False):
    t = s.t
    for b in range(4):
        t.kick(s.at(bar, b), 0.6)
    t.snare(rng, s.at(bar, 1), 0.45)
    t.snare(rng, s.at(bar, 3), 0.45)
    for k in range(8):
        t.hat(rng, s.at(bar, k * 0.5), 0.12 if k % 2 == 0 else 0.08)
    if fill:
        for k in range(4):
            t.snare(rng, s.at(bar, 3 + k * 0.25), 0.2 + 0.06 * k)


def music_bg01():
    # Run track 1: sunny chiptune, 160 BPM in C: C G Am F / C G F G.
    s = Song(160, 8, seed=2001)
    t = s.t
    prog = ["C", "G", "Am", "F", "C", "G", "F", "G"]
    for bar, ch in enumerate(prog):
        root = chord_notes(ch, 2)[0]
        for k in range(8):
            f = root * (2.0 if k % 2 else 1.0)
            t.tone(s.at(bar, k * 0.5), s.beat * 0.42, f, "square", 0.16, a=0.002,
                   d=0.08, s=0.6, r=0.02, duty=0.5, lowpass=900)
        arp = chord_notes(ch, 5)
        for k in range(16):
            t.tone(s.at(bar, k * 0.25), s.beat * 0.2, arp[k % 3], "square", 0.045,
                   a=0.001, d=0.06, s=0.2, r=0.02, duty=0.125)
        drums_pop(s, bar, s.rng, fill=(bar == 7))
    s.melody([
        "E5 G5 C6 - B5 G5 E5 G5",
        "D5 - G5 - B5 - A5 G5",
        "C5 E5 A5 - G5 E5 C5 E5",
        "F5 - A5 - G5 - F5 E5",
        "E5 G5 C6 - D6 C6 B5 C6",
        "D6 - B5 - G5 - A5 B5",
        "C6 - A5 - F5 A5 C6 D6",
        "B5 - - D6 - - . .",
    ], 2, kind="square", vol=0.16, a=0.004, d=0.1, s=0.7, r=0.04, duty=0.25,
        vib=0.006, lowpass=4500)
    return t.finish(0.65, drive=1.2), t


def music_bg02():
    # Run track 2: driving minor-key synth-pop, 180 BPM: Am F C G / Am F G E.
    s = Song(180, 8, seed=2002)
    t = s.t
    prog = ["Am", "F", "C", "G", "Am", "F", "G", "E"]
    for bar, ch in enumerate(prog):
        root = chord_notes(ch, 2)[0]
        for k in range(8):
            f = root * (2.0 if k in (3, 7) else 1.0)
            for dt in (0.0, 0.01):
                t.tone(s.at(bar, k * 0.5), s.beat * 0.4, f * (1.0 + dt), "saw", 0.1,
                       a=0.002, d=0.1, s=0.5, r=0.02, lowpass=700)
        for f in chord_notes(ch, 4):
            for b in (0.5, 1.5, 2.5, 3.5):
                t.tone(s.at(bar, b), s.beat * 0.3, f, "saw", 0.035, a=0.003, d=0.1,
                       s=0.3, r=0.04, lowpass=2400)
        drums_pop(s, bar, s.rng, fill=(bar == 3 or bar == 7))
        t.noise(s.rng, s.at(bar, 0.5), 0.12, 0.05, d=0.12, highpass=5000)
        t.noise(s.rng, s.at(bar, 2.5), 0.12, 0.05, d=0.12, highpass=5000)
    s.melody([
        "A4 C5 E5 A5 - G5 E5 C5",
        "F5 - A5 - C6 - A5 F5",
        "G5 - E5 C5 G5 - E5 -",
        "D5 G5 B5 D6 - B5 G5 -",
        "A5 - E5 A5 C6 - B5 A5",
        "A5 - F5 - C6 A5 F5 A5",
        "B5 - D6 - G5 B5 D6 -",
        "E6 - D6 - B5 - G#5 -",
    ], 2, kind="saw", vol=0.12, a=0.004, d=0.12, s=0.6, r=0.05, vib=0.005,
        lowpass=3200)
    s.melody([
        "A4 C5 E5 A5 - G5 E5 C5",
        "F5 - A5 - C6 - A5 F5",
        "G5 - E5 C5 G5 - E5 -",
        "D5 G5 B5 D6 - B5 G5 -",
        "A5 - E5 A5 C6 - B5 A5",
        "A5 - F5 - C6 A5 F5 A5",
        "B5 - D6 - G5 B5 D6 -",
        "E6 - D6 - B5 - G#5 -",
    ], 2, kind="square", vol=0.06, a=0.004, d=0.12, s=0.6, r=0.05, duty=0.5,
        lowpass=2000)
    t.echo(s.beat * 0.75, 0.25, 0.18)
    return t.finish(0.65, drive=1.25), t


def music_bg07():
    # Run track 3: bouncy, funky synth-pop, 168 BPM in D: D Bm G A, twice.
    s = Song(168, 8, seed=2007)
    t = s.t
    prog = ["D", "Bm", "G", "A", "D", "Bm", "G", "A"]
    bass_rhythm = [(0.0, 0.4, 1), (0.75, 0.2, 2), (1.5, 0.4, 1), (2.0, 0.2, 2),
                   (2.5, 0.4, 1), (3.25, 0.2, 2), (3.5, 0.4, 1)]
    for bar, ch in enumerate(prog):
        root = chord_notes(ch, 2)[0]
        for b, ln, mult in bass_rhythm:
            t.tone(s.at(bar, b), s.beat * ln, root * mult, "tri", 0.4, a=0.002, d=0.1,
                   s=0.7, r=0.03)
            t.tone(s.at(bar, b), s.beat * ln, root * mult, "square", 0.05, a=0.002,
                   d=0.1, s=0.5, r=0.03, duty=0.25, lowpass=800)
        # Off-beat chord stabs, plucky.
        for b in (0.5, 1.5, 2.5, 3.5):
            for f in chord_notes(ch, 4):
                t.tone(s.at(bar, b), s.beat * 0.22, f, "square", 0.035, a=0.002,
                       d=0.1, s=0.0, r=0.03, duty=0.25, lowpass=3000)
        # Sparkly up-and-down arpeggio two octaves up.
        arp = chord_notes(ch, 5) + [chord_notes(ch, 6)[0]]
        pat = [0, 1, 2, 3, 2, 1, 2, 3]
        for k in range(8):
            t.tone(s.at(bar, 2 + k * 0.25), s.beat * 0.2, arp[pat[k]], "sine", 0.06,
                   a=0.001, d=0.08, s=0.0, r=0.02)
        t.kick(s.at(bar, 0), 0.65)
        t.kick(s.at(bar, 1.5), 0.5)
        t.kick(s.at(bar, 2), 0.65)
        t.clap(s.rng, s.at(bar, 1), 0.35)
        t.clap(s.rng, s.at(bar, 3), 0.35)
        for k in range(16):
            t.hat(s.rng, s.at(bar, k * 0.25), 0.1 if k % 2 == 0 else 0.05, 0.03)
    s.melody([
        "F#5 . A5 F#5 . D6 . A5",
        "B5 . F#5 D5 . F#5 B5 .",
        "D6 . B5 G5 . B5 D6 E6",
        "C#6 - - A5 - E5 . .",
        "F#5 . A5 F#5 . D6 . E6",
        "F#6 . D6 B5 . D6 F#6 .",
        "G6 - E6 - D6 - B5 -",
        "A5 - C#6 - E6 - - .",
    ], 2, kind="square", vol=0.13, a=0.003, d=0.08, s=0.6, r=0.05, duty=0.5,
        vib=0.007, lowpass=3800)
    t.echo(s.beat * 0.5, 0.3, 0.2)
    return t.finish(0.65, drive=1.2), t


# name -> (maker, loops). Music makers return (samples, track).
EFFECTS = {
    "Btn": fx_btn,
    "Jump": fx_jump,
    "Death": fx_death,
    "Diamonds": fx_diamonds,
    "Increase": fx_increase,
    "Transcend": fx_transcend,
    "AddPig": fx_addpig,
    "CountDown1": fx_countdown1,
    "CountDown2": fx_countdown2,
    "Huanhu": fx_huanhu,
    "maxScore2": fx_maxscore2,
    "turnAudio": fx_turnaudio,
    "endAudio": fx_endaudio,
}

MUSIC = {
    "Main": music_main,
    "BG01_1": music_bg01,
    "BG02_1": music_bg02,
    "BG07_1": music_bg07,
}


def render(name):
    """Samples of one clip, from the clip's own fixed seed."""
    if name in MUSIC:
        samples, _ = MUSIC[name]()
        return samples
    rng = random.Random(zlib.crc32(name.encode("ascii")))
    return EFFECTS[name](rng)


# ---------------------------------------------------------------------------
# Writing
# ---------------------------------------------------------------------------

def pcm16(samples):
    out = bytearray()
    for v in samples:
        iv = int(round(max(-1.0, min(1.0, v)) * 32767.0))
        out += struct.pack("<h", iv)
    return bytes(out)


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm16(samples))


def write_ogg(path, samples, name):
    # A fixed stream serial per clip keeps the file byte-identical between runs.
    serial = str(zlib.crc32(name.encode("ascii")) & 0x7FFFFFFF)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        write_wav(wav, samples)
        subprocess.run(["oggenc", "-Q", "-q", OGG_QUALITY, "-s", serial,
                        "-o", path, wav], check=True)


def clips_json(index):
    return json.dumps(index, indent=2, sort_keys=True) + "\n"


def ogg_samples(path):
    """The sample count of an Ogg Vorbis file: the granule position of its last page."""
    with open(path, "rb") as f:
        data = f.read()
    at = data.rfind(b"OggS")
    if at < 0 or at + 14 > len(data):
        return None
    return struct.unpack("<q", data[at + 6:at + 14])[0]


def check(out):
    """Compares the committed clips with what this tool renders. WAV files are compared byte
    for byte; Ogg files by their length in samples, since their bytes depend on the
    encoder's version. Returns the list of clips that differ."""
    try:
        with open(os.path.join(out, "clips.json"), encoding="utf-8") as f:
            committed_text = f.read()
        committed = json.loads(committed_text)
    except (OSError, ValueError):
        return ["clips.json"]
    bad = []
    index = {}
    for name in list(EFFECTS) + list(MUSIC):
        samples = render(name)
        ext = os.path.splitext(committed.get(name, {}).get("file", name + ".ogg"))[1]
        index[name] = {"file": name + ext, "seconds": round(len(samples) / RATE, 4), "loop": name in MUSIC}
        path = os.path.join(out, name + ext)
        if not os.path.exists(path):
            bad.append(name + ext)
        elif ext == ".wav":
            buf = io.BytesIO()
            with wave.open(buf, "wb") as w:
                w.setnchannels(1)
                w.setsampwidth(2)
                w.setframerate(RATE)
                w.writeframes(pcm16(samples))
            with open(path, "rb") as f:
                if f.read() != buf.getvalue():
                    bad.append(name + ext)
        elif ogg_samples(path) != len(samples):
            bad.append(name + ext)
    if clips_json(index) != committed_text:
        bad.append("clips.json")
    return bad


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--out", default=os.path.join(here, "..", "assets", "Audio"))
    ap.add_argument("--wav", action="store_true", help="write .wav even if oggenc exists")
    ap.add_argument("--only", nargs="*", help="render just these clips (clips.json is "
                    "rewritten only on a full run)")
    ap.add_argument("--check", action="store_true", help="fail when the committed clips differ "
                    "(Ogg files by length: their bytes depend on the encoder)")
    args = ap.parse_args(argv)
    if args.check:
        bad = check(args.out)
        if bad:
            print("out of date:", *bad, sep="\n  ")
            return 1
        return 0

    use_ogg = not args.wav and shutil.which("oggenc") is not None
    ext = ".ogg" if use_ogg else ".wav"
    os.makedirs(args.out, exist_ok=True)
    names = list(EFFECTS) + list(MUSIC)
    if args.only:
        unknown = [n for n in args.only if n not in names]
        if unknown:
            sys.exit("unknown clip name(s): " + ", ".join(unknown))
        names = args.only

    index = {}
    for name in names:
        samples = render(name)
        path = os.path.join(args.out, name + ext)
        if use_ogg:
            write_ogg(path, samples, name)
        else:
            write_wav(path, samples)
        # The encoder keeps the exact sample count, so the length is known here.
        seconds = round(len(samples) / RATE, 4)
        index[name] = {"file": name + ext, "seconds": seconds, "loop": name in MUSIC}
        print("%-11s %7.3f s  %7d bytes" % (name, seconds, os.path.getsize(path)))

    if not args.only:
        # Drop outputs of the other format so the folder holds one copy of each clip.
        other = ".wav" if use_ogg else ".ogg"
        for name in index:
            stale = os.path.join(args.out, name + other)
            if os.path.exists(stale):
                os.remove(stale)
        with open(os.path.join(args.out, "clips.json"), "w", encoding="utf-8") as f:
            f.write(clips_json(index))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
