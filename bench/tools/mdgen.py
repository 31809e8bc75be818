#!/usr/bin/env python3
# Writes about MEGABYTES MB of Markdown to FILE: sections of headings, paragraphs with emphasis,
# inline code and links, lists with nested items, block quotes, fenced code and a table, each
# section a little different so that no two are alike.
#
#   mdgen.py FILE MEGABYTES
import random
import sys

path, megabytes = sys.argv[1], float(sys.argv[2])
random.seed(27)
words = ("viewer window chapter search link index manual text line column width wrap folder "
         "document heading table code block quote list item emphasis strong anchor node").split()


def sentence(n):
    out = []
    for i in range(n):
        w = random.choice(words)
        r = random.random()
        if r < 0.05:
            w = "*" + w + "*"
        elif r < 0.08:
            w = "**" + w + "**"
        elif r < 0.10:
            w = "`" + w + "()`"
        elif r < 0.12:
            w = "[" + w + "](other.md#" + random.choice(words) + ")"
        out.append(w)
    return " ".join(out).capitalize() + "."


target = int(megabytes * 1024 * 1024)
size = 0
section = 0
with open(path, "w") as f:
    while size < target:
        section += 1
        parts = [f"## Section {section} {random.choice(words)}\n"]
        for _ in range(3):
            parts.append(" ".join(sentence(random.randint(8, 20)) for _ in range(4)) + "\n")
        parts.append("".join(f"- {sentence(6)}\n  - {sentence(4)}\n" for _ in range(3)))
        parts.append("> " + sentence(15) + "\n> " + sentence(12) + "\n")
        parts.append("```\n" + "".join(f"int x{i} = {i} * {section};\n" for i in range(6)) + "```\n")
        parts.append("| a | b | c |\n|---|:-:|--:|\n" +
                     "".join(f"| {random.choice(words)} | {i} | {sentence(3)} |\n" for i in range(4)))
        text = "\n".join(parts) + "\n"
        f.write(text)
        size += len(text)
