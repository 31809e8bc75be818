#!/usr/bin/env bash
# The documentation of this machine, opened as books: every folder of /usr/share/doc (or of
# DOC_DIR) is opened as /b= opens it (bench/tools/textload, the viewer's own loading code at
# 78 columns), and for each the chapters the book lists are set against the text documents the
# folder holds, counted independently here (Python: a regular file, compressed with gzip, xz
# or bzip2 or not, whose first 4 KB of text hold no NUL byte and are mostly UTF-8 or
# printable, and no HTML page or PostScript; subfolders three levels down; hidden files left
# out).
#
# Reports how many folders open, how many of them hold a text document, the documents listed
# against those held, the folders where the two differ, and the slowest folders. Passes when
# at least 95 % of the folders that hold a text document open and none takes longer than
# 0.5 s.
#
#   bench/doc_folders.sh [BUILD_DIR] [DOC_DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-bench}")
doc=${2:-/usr/share/doc}

"$root/tools/install-deps.sh" cmake libncurses-dev libutf8proc-dev zlib1g-dev liblzma-dev \
  libbz2-dev python3
cmake -S "$root" -B "$build" -DVELOMAR_BENCH=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target textload -j"$(nproc)" >/dev/null

python3 - "$build/bin/textload" "$doc" <<'PY'
import bz2, gzip, lzma, os, subprocess, sys, time

textload, doc = sys.argv[1], sys.argv[2]
SNIFF = 4096
MAX_DEPTH = 3


def head_of(path):
    with open(path, 'rb') as f:
        raw = f.read(4 * SNIFF)
    for magic, opener in ((b'\x1f\x8b', gzip.open), (b'\xfd7zXZ\x00', lzma.open),
                          (b'BZh', bz2.open)):
        if raw.startswith(magic):
            try:
                with opener(path, 'rb') as f:
                    return f.read(SNIFF), True
            except (OSError, EOFError, lzma.LZMAError):
                return b'', True
    return raw[:SNIFF], False


def is_text(path, name):
    try:
        head, compressed = head_of(path)
    except OSError:
        return False
    plain = name
    for ext in ('.gz', '.xz', '.bz2', '.bz'):
        if plain.lower().endswith(ext) and len(plain) > len(ext):
            plain = plain[:-len(ext)]
            break
    if plain.lower().endswith(('.html', '.htm', '.xhtml')):
        return False
    if not head:
        return not compressed and plain.lower().endswith(('.txt', '.md', '.text'))
    if b'\0' in head:
        return False
    if head.startswith(b'%!PS'):  # PostScript, for a printer
        return False
    start = head.lstrip(b'\xef\xbb\xbf').lstrip().upper()
    if start.startswith(b'<!DOCTYPE HTML') or start.startswith(b'<HTML'):
        return False
    stray = 0
    text = head.decode('utf-8', errors='surrogateescape')
    for ch in text:
        c = ord(ch)
        if 0xDC80 <= c <= 0xDCFF:  # a byte that is not UTF-8
            stray += (c - 0xDC00) < 0xA0
        elif c < 0x20 and ch not in '\t\n\r\f\x1b\b\x1a':
            stray += 1
    return stray * 10 <= len(head)


def text_documents(folder):
    count, seen = 0, set()

    def walk(path, depth):
        nonlocal count
        try:
            st = os.stat(path)
        except OSError:
            return
        if (st.st_dev, st.st_ino) in seen:
            return
        seen.add((st.st_dev, st.st_ino))
        try:
            entries = sorted(os.scandir(path), key=lambda e: e.name)
        except OSError:
            return
        for e in entries:
            if e.name.startswith('.'):
                continue
            try:
                if e.is_dir():
                    if depth < MAX_DEPTH:
                        walk(e.path, depth + 1)
                elif e.is_file() and is_text(e.path, e.name):
                    count += 1
            except OSError:
                pass
    walk(folder, 0)
    return count


rows = []
for name in sorted(os.listdir(doc)):
    folder = os.path.join(doc, name)
    if not os.path.isdir(folder):
        continue
    held = text_documents(folder)
    start = time.monotonic()
    out = subprocess.run([textload, folder], capture_output=True, text=True)
    seconds = time.monotonic() - start
    listed = int(out.stdout.split()[0]) if out.returncode == 0 else 0
    rows.append((name, out.returncode == 0, listed, held, seconds))

folders = len(rows)
with_text = [r for r in rows if r[3] > 0]
opened = [r for r in with_text if r[1]]
print(f'{folders} folders in {doc}; {len(with_text)} hold a text document; '
      f'{len(opened)} of those open ({100.0 * len(opened) / max(1, len(with_text)):.1f} %)')
print(f'{sum(1 for r in rows if r[1])} open in all; documents listed {sum(r[2] for r in rows)}, '
      f'text documents held {sum(r[3] for r in rows)}')
differ = [r for r in rows if r[2] != r[3]]
print(f'{len(differ)} folders list another number of documents than they hold:')
for r in differ[:20]:
    print(f'  {r[0]}: listed {r[2]}, held {r[3]}')
slowest = sorted(rows, key=lambda r: r[4], reverse=True)[:5]
print('slowest: ' + ', '.join(f'{r[0]} {r[4] * 1000:.0f} ms ({r[2]} chapters)' for r in slowest))
ok = len(opened) >= 0.95 * len(with_text) and slowest[0][4] <= 0.5
print('PASS' if ok else 'FAIL')
sys.exit(0 if ok else 1)
PY
