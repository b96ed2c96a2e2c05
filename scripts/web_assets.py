#!/usr/bin/env python3
"""Makes the web build's copy of the assets: the same files, with each sound clip stored as IMA
ADPCM (4 bits a sample instead of 16: a quarter of the download) by sox.

    web_assets.py ASSETS OUT

The clips stay WAV files that SDL reads. Their "fact" chunk says the clip's own number of
samples (sox counts the padding of the last block too), so that a clip lasts exactly as long as
the desktop's and the game plays the same.
"""
import shutil
import struct
import subprocess
import sys
import wave
from pathlib import Path


def chunks(data):
    """(offset of the chunk's header, id, size) of every chunk of a RIFF WAVE file."""
    offset = 12
    while offset + 8 <= len(data):
        cid, size = struct.unpack_from("<4sI", data, offset)
        yield offset, cid, size
        offset += 8 + size + (size & 1)


def convert(source, target):
    with wave.open(str(source), "rb") as clip:
        frames = clip.getnframes()
    subprocess.run(["sox", str(source), "-e", "ima-adpcm", str(target)], check=True)
    data = bytearray(target.read_bytes())
    for offset, cid, size in chunks(data):
        if cid == b"fact" and size >= 4:
            struct.pack_into("<I", data, offset + 8, frames)
            break
    else:
        sys.exit(f"{target}: sox wrote no fact chunk")
    target.write_bytes(bytes(data))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    assets, out = Path(sys.argv[1]), Path(sys.argv[2])
    if out.exists():
        shutil.rmtree(out)
    shutil.copytree(assets, out, ignore=shutil.ignore_patterns("*.wav"))
    for source in sorted(assets.rglob("*.wav")):
        target = out / source.relative_to(assets)
        target.parent.mkdir(parents=True, exist_ok=True)
        convert(source, target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
